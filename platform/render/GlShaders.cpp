#include "render/GlShaders.h"

namespace wv::glsl {

// The lit mesh program, the particle program and the sky are built from
// these sources with a few #defines each (see GlBackend): a feature a
// material does not use is not in its program at all, which matters on
// software GL where every instruction runs for every pixel.
//
// Colours. Surfaces are authored in display colours. Lit programs square
// them into linear light (a square law: close to the display curve at a
// fraction of its cost), light them, tone-map the result (a filmic curve
// that rolls highlights off instead of clipping them) and take the square
// root back to display colours. Unlit surfaces, particles and the sky stay
// in display colours as authored; fog mixes in display colours, so fogged
// distance meets the sky's own colour at the horizon.

// The sky's gradient (display colours), shared by the sky, fog that fades
// into the sky and reflections of the sky on shiny surfaces.
#define WV_SKY_GRADIENT                                                               \
  "uniform vec3 uSkyTop, uSkyHorizon, uSkyBottom;\n"                                  \
  "vec3 skyGradient(vec3 d) {\n"                                                      \
  "  return d.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(d.y))\n"                      \
  "                    : mix(uSkyHorizon, uSkyBottom, sqrt(-d.y));\n"                 \
  "}\n"

// Linear fog between start and end, towards the sky's colour along the view
// ray (FOG_SKY) or a fixed colour: worked out at each vertex (rgb the fog's
// colour, a how much of it), which is plenty for fog and spares every pixel
// the distance and the sky's colour.
#define WV_FOG                                                                        \
  "uniform vec3 uFogColor; uniform float uFogStart, uFogEnd;\n"                       \
  "vec4 fogAt(vec3 world, vec3 eye) {\n"                                              \
  "  vec3 ray = world - eye;\n"                                                       \
  "  float dist = length(ray);\n"                                                     \
  "  float f = clamp((dist - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);\n"        \
  "#ifdef FOG_SKY\n"                                                                  \
  "  vec3 d = ray / max(dist, 0.0001);\n"                                             \
  "  return vec4(skyGradient(vec3(d.x, max(d.y, 0.0), d.z)), f);\n"                    \
  "#else\n"                                                                           \
  "  return vec4(uFogColor, f);\n"                                                    \
  "#endif\n"                                                                          \
  "}\n"

const char* const kSkyGradient = WV_SKY_GRADIENT;
const char* const kFog = WV_FOG;

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel, uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld; out vec3 vNormal;
#ifdef TEXTURED
uniform vec2 uTiling, uOffset;
out vec2 vUv;
#endif
#ifdef VERTEX_COLOR
out vec4 vColor;
#endif
#if SHADOW_TAPS > 0
uniform mat4 uLightViewProj;
uniform float uShadowNormalBias;
out vec3 vLightPos;
#endif
#ifdef FOG
uniform vec3 uEye;
out vec4 vFog;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
#ifdef FOG
  vFog = fogAt(w.xyz, uEye);
#endif
  vNormal = uNormalMat * aNormal;
#ifdef TEXTURED
  vUv = aUv * uTiling + uOffset;
#endif
#ifdef VERTEX_COLOR
  vColor = aColor;
#endif
#if SHADOW_TAPS > 0
  // Looked up a little off the surface along its normal: slopes do not shadow themselves.
  vLightPos = (uLightViewProj * vec4(w.xyz + normalize(vNormal) * uShadowNormalBias, 1.0)).xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProj * w;
}
)";

const char* const kMeshFragment = R"(
in vec3 vWorld; in vec3 vNormal;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifdef FOG
in vec4 vFog;
#endif
#ifdef VERTEX_COLOR
in vec4 vColor;
#endif
uniform vec4 uColor;
uniform vec3 uEye;
#ifdef LIT
uniform vec3 uLightDir, uLightColor, uAmbientSky, uAmbientGround;
uniform float uExposure;
vec3 toDisplay(vec3 x) {
  x *= uExposure;
  x = (x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14);
  return sqrt(clamp(x, 0.0, 1.0));
}
#endif
#ifdef SPECULAR
uniform float uSpecular, uShininess;
#endif
#if SHADOW_TAPS > 0
in vec3 vLightPos;
uniform sampler2DShadow uShadow;
uniform vec3 uShadowCentre;
uniform float uShadowRadius;
float shadowFactor() {
  vec3 p = vLightPos;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  vec2 t = 1.0 / vec2(textureSize(uShadow, 0));
  float z = p.z - 0.0008;
  float s = 0.0;
  // A square of hardware-filtered comparisons, one texel apart: soft edges.
  const float h = (float(SHADOW_TAPS) - 1.0) * 0.5;
  for (int i = 0; i < SHADOW_TAPS; ++i)
    for (int j = 0; j < SHADOW_TAPS; ++j)
      s += texture(uShadow, vec3(p.xy + (vec2(float(i), float(j)) - h) * t, z));
  s *= 1.0 / float(SHADOW_TAPS * SHADOW_TAPS);
  // Faded out towards the edge of the shadowed distance instead of stopping at a line.
  float edge = length(vWorld - uShadowCentre) / uShadowRadius;
  return mix(s, 1.0, clamp(edge * 5.0 - 4.0, 0.0, 1.0));
}
#endif
out vec4 frag;
void main() {
  vec4 c = uColor;
#ifdef TEXTURED
  c *= texture(uTex, vUv);
#endif
  float gloss = 1.0;
#ifdef VERTEX_COLOR
#ifdef VERTEX_GLOSS
  c.rgb *= vColor.rgb;
  gloss = vColor.a;
#else
  c *= vColor;
#endif
#endif
  vec3 rgb = c.rgb;
#ifdef LIT
  vec3 albedo = rgb * rgb;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, -uLightDir), 0.0);
#if SHADOW_TAPS > 0
  if (ndl > 0.0) ndl *= shadowFactor();
#endif
  vec3 lin = albedo * (mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uLightColor * ndl);
#ifdef SPECULAR
  // A clear coat: the sky mirrored at grazing angles, and the sun's highlight.
  vec3 v = normalize(uEye - vWorld);
  float k = uSpecular * gloss;
  float g = 1.0 - max(dot(n, v), 0.0);
  float g2 = g * g;
  float fresnel = 0.04 + 0.96 * g2 * g2 * g;
  vec3 env = skyGradient(reflect(-v, n));
  lin = mix(lin, env * env, min(fresnel * k, 0.6));
  vec3 hv = normalize(v - uLightDir);
  lin += uLightColor * (pow(max(dot(n, hv), 0.0), uShininess) * k * (uShininess + 8.0) * 0.025 * ndl);
#endif
  rgb = toDisplay(lin);
#endif
#ifdef FOG
  rgb = mix(rgb, vFog.rgb, vFog.a);
#endif
#if defined(VERTEX_GLOSS)
  frag = vec4(rgb, uColor.a);
#else
  frag = vec4(rgb, c.a);
#endif
}
)";

const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform bool uFogOn;
out vec2 vUv; out vec4 vColor; out vec4 vFog;
void main() {
  vUv = aUv; vColor = aColor;
  vFog = uFogOn ? fogAt(aPos, uEye) : vec4(0.0);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kParticleFragment = R"(
in vec2 vUv; in vec4 vColor; in vec4 vFog;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 frag;
void main() {
  vec4 c = uColor * texture(uTex, vUv) * vColor;
  c.rgb = mix(c.rgb, vFog.rgb, vFog.a);
  frag = c;
}
)";

// One triangle over the whole viewport at the far plane; the direction
// through each pixel picks the sky colour.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vFar;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vFar = far.xyz / far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 vFar;
uniform vec3 uEye;
#ifdef SKY_TEXTURE
uniform sampler2D uTex;
#else
uniform vec3 uSunDir, uSunColor;
uniform float uSunGlow;
#endif
#ifdef CLOUDS
uniform sampler2D uClouds;
uniform vec3 uCloudColor;
uniform float uCloudCover, uCloudScale;
uniform vec2 uCloudOffset;
#endif
out vec4 frag;
void main() {
  vec3 d = normalize(vFar - uEye);
#ifdef SKY_TEXTURE
  float u = atan(d.x, d.z) / 6.2831853 + 0.5;
  float v = 0.5 - asin(clamp(d.y, -1.0, 1.0)) / 3.1415927;
  frag = vec4(texture(uTex, vec2(u, v)).rgb, 1.0);
#else
  vec3 c = skyGradient(d);
  // Powers by squaring: software GL pays for pow() in every pixel of the sky.
  float sd = max(dot(d, uSunDir), 0.0);
  float sd2 = sd * sd, sd4 = sd2 * sd2, sd8 = sd4 * sd4, sd16 = sd8 * sd8, sd32 = sd16 * sd16;
  float sd128 = sd32 * sd32 * sd32 * sd32;
#ifdef CLOUDS
  if (d.y > 0.0) {
    // The clouds lie on a plane above the arena: looked up where the ray meets it.
    vec2 uv = d.xz / (d.y + 0.06) * uCloudScale + uCloudOffset;
    vec2 n = texture(uClouds, uv).rg;
    float dens = clamp((n.r - 1.0 + uCloudCover) * 3.3, 0.0, 1.0) * clamp(d.y * 4.5, 0.0, 1.0);
    // Thick parts are darker underneath; the side towards the sun is brighter.
    vec3 cc = uCloudColor * (0.72 + 0.28 * n.g + 0.25 * sd8);
    c = mix(c, cc, dens * 0.92);
  }
#endif
  // The sun: a bright disc in a soft halo.
  c += uSunColor * uSunGlow * (0.22 * sd8 + 0.35 * sd128 + clamp((sd - 0.99955) * 4000.0, 0.0, 1.0));
  frag = vec4(c, 1.0);
#endif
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
#undef WV_SKY_GRADIENT

}  // namespace wv::glsl
