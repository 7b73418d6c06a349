#include "render/GlShaders.h"

namespace wv::glsl {

// Fog shared by the lit and particle programs: linear between start and end.
#define WV_FOG                                                                       \
  "uniform bool uFogOn; uniform vec3 uFogColor; uniform float uFogStart, uFogEnd;\n" \
  "uniform vec3 uEye;\n"                                                             \
  "vec3 applyFog(vec3 c, vec3 world) {\n"                                            \
  "  if (!uFogOn) return c;\n"                                                       \
  "  float f = clamp((length(world - uEye) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);\n" \
  "  return mix(c, uFogColor, f);\n"                                                 \
  "}\n"

const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel, uViewProj, uLightViewProj;
uniform mat3 uNormalMat;
uniform vec2 uTiling;
out vec3 vWorld; out vec3 vNormal; out vec2 vUv; out vec4 vColor; out vec4 vLightPos;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv * uTiling;
  vColor = aColor;
  vLightPos = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

const char* const kMeshFragment = "#version 330 core\n" WV_FOG R"(
in vec3 vWorld; in vec3 vNormal; in vec2 vUv; in vec4 vColor; in vec4 vLightPos;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform bool uUseTex, uVertexColor, uLit, uLightOn, uShadowOn;
uniform vec3 uLightDir, uLightColor, uAmbient;
uniform sampler2DShadow uShadow;
out vec4 frag;
float shadowFactor() {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  // Four filtered taps (each a 2x2 comparison) soften the edge cheaply.
  vec2 t = 0.5 / vec2(textureSize(uShadow, 0));
  float z = p.z - 0.0015;
  return 0.25 * (texture(uShadow, vec3(p.xy + vec2(-t.x, -t.y), z)) + texture(uShadow, vec3(p.xy + vec2(t.x, -t.y), z)) +
                 texture(uShadow, vec3(p.xy + vec2(-t.x, t.y), z)) + texture(uShadow, vec3(p.xy + vec2(t.x, t.y), z)));
}
void main() {
  // Untextured surfaces skip the sampler: software GL pays dearly for it.
  vec4 c = uUseTex ? uColor * texture(uTex, vUv) : uColor;
  if (uVertexColor) c *= vColor;
  if (uLit) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float d = uLightOn ? max(dot(n, -uLightDir), 0.0) : 0.0;
    if (uShadowOn && d > 0.0) d *= shadowFactor();
    c.rgb *= uAmbient + uLightColor * d;
  }
  c.rgb = applyFog(c.rgb, vWorld);
  frag = c;
}
)";

const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld; out vec2 vUv; out vec4 vColor;
void main() {
  vWorld = aPos; vUv = aUv; vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kParticleFragment = "#version 330 core\n" WV_FOG R"(
in vec3 vWorld; in vec2 vUv; in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 frag;
void main() {
  vec4 c = uColor * texture(uTex, vUv) * vColor;
  c.rgb = applyFog(c.rgb, vWorld);
  frag = c;
}
)";

// One triangle over the whole viewport at the far plane; the direction
// through each pixel picks the sky colour.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vFar;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vFar = far.xyz / far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vFar;
uniform vec3 uEye, uTop, uHorizon, uBottom;
uniform bool uUseTex;
uniform sampler2D uTex;
out vec4 frag;
void main() {
  vec3 d = normalize(vFar - uEye);
  if (uUseTex) {
    float u = atan(d.x, d.z) / 6.2831853 + 0.5;
    float v = 0.5 - asin(clamp(d.y, -1.0, 1.0)) / 3.1415927;
    frag = vec4(texture(uTex, vec2(u, v)).rgb, 1.0);
    return;
  }
  vec3 c = d.y >= 0.0 ? mix(uHorizon, uTop, pow(d.y, 0.6)) : mix(uHorizon, uBottom, pow(-d.y, 0.4));
  frag = vec4(c, 1.0);
}
)";

const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv; out vec4 vColor;
void main() {
  vUv = aUv; vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(#version 330 core
in vec2 vUv; in vec4 vColor;
uniform sampler2D uTex;
uniform bool uUseTex;
out vec4 frag;
void main() { frag = uUseTex ? texture(uTex, vUv) * vColor : vColor; }
)";

const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel, uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

#undef WV_FOG

}  // namespace wv::glsl
