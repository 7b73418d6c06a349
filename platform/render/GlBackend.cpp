/*
 * Draws frames through OpenGL 3.3 in an SDL window. Open creates the window and context; a frame
 * then runs BeginFrame, DrawView for each view, DrawOverlay and EndFrame, in that order.
 * BeginFrame picks the sizes and whether views go straight to the window or to an offscreen
 * target, DrawOverlay first brings that target to the final one, and EndFrame swaps or reads the
 * pixels back. Textures and meshes carry their own GL handles, which are uploaded on first use or
 * when the version changes and are tied to a context number.
 */
#include "render/GlBackend.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>

#include "core/Log.h"
#include "render/GlShaders.h"
#include "render/GpuGarbage.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/Texture.h"

namespace wv {
namespace {

// Compiles one stage and returns its shader object, or 0 with the driver's log in error. The
// failed object is deleted here, so the caller has nothing to free for it.
GLuint Compile(GLenum type, const char* src, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A linked program and its uniform locations by name (looked up once).
struct Program {
  GLuint id = 0;
  bool Build(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!v || !f) return false;
    id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    // Deleting an attached shader only flags it: GL keeps it as long as the program needs it, so
    // no shader handle has to be remembered.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      glGetProgramInfoLog(id, sizeof log, nullptr, log);
      error = std::string("program: ") + log;
      return false;
    }
    return true;
  }
  // Asks the driver on each call, so loops fetch a location once beforehand. A uniform the linked
  // program lacks gives -1, which the glUniform calls silently ignore; callers can therefore set
  // uniforms without checking that the variant has them.
  GLint operator[](const char* name) const { return glGetUniformLocation(id, name); }
};

// The features a mesh program is built with (its #defines), as key bits.
enum MeshFeature : uint32_t {
  // Example: lit, vertex coloured and fogged into the sky is 4 + 2 + 8 + 16 = 30; a shadow filter
  // of side 3 adds 3 << 8 = 768, giving key 798.
  kTextured = 1, kVertexColor = 2, kLit = 4, kFog = 8, kFogSky = 16, kSpecular = 32, kVertexGloss = 64,
  kShadowTapsShift = 8,  // the shadow filter's side (0: no shadows) sits in bits 8..11
};

// Uniform locations of one mesh program.
struct MeshUniforms {
  // Filled by position in meshProgram, so the order here must match the list of names there; a
  // swapped pair would still compile but send values to the wrong uniform.
  GLint model, viewProj, normalMat, tiling, offset, color, tex, eye, lightDir, lightColor, ambientSky, ambientGround,
      exposure, specular, shininess, lightViewProj, shadowNormalBias, shadow, shadowCentre, shadowRadius, skyTop,
      skyHorizon, skyBottom, fogColor, fogStart, fogEnd;
};

struct MeshProgram {
  Program program;
  MeshUniforms u{};
  // Uniform values stay in a program between uses. Comparing this with Impl::viewSerial lets
  // drawItems send them once per view rather than on each program switch. Zero never matches, as
  // DrawView raises the counter before drawing.
  uint64_t viewSerial = 0;  // the view whose uniforms it holds
};

std::string Defines(std::initializer_list<std::pair<bool, const char*>> flags) {
  // GLSL accepts #version only ahead of all other code, so this string has to be the very start of
  // the source.
  std::string d = "#version 330 core\n";
  for (auto& [on, name] : flags)
    if (on) d += std::string("#define ") + name + "\n";
  return d;
}

// Interleaved layout that uploadMesh describes to GL through offsetof: 12 + 12 + 8 + 4 = 36 bytes
// a vertex, with the colour bytes scaled to 0..1.
struct MeshVertex {
  float pos[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};

// An offscreen colour+depth target.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0, samples = 0;
  // Recreates the target only when its size or sample count differs, so a call every frame costs a
  // comparison. Recreation leaves this framebuffer bound, so callers bind what they need
  // afterwards.
  void Ensure(int w, int h, int s) {
    if (fbo && w == width && h == height && s == samples) return;
    Release();
    width = w;
    height = h;
    samples = s;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  void Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
  }
};

// Normals need this instead of the model matrix when scaling is uneven: a scale of 2 along x
// multiplies a normal's x by 0.5. The result is not normalised.
void Mul3(const Matrix4x4& m, float out[9]) {
  // Normal matrix: inverse transpose of the upper 3x3 (column-major).
  Matrix4x4 it = m.inverse().transpose();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = it.at(r, c);
}

}  // namespace

struct GlBackend::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  Program ui, shadow;
  std::unordered_map<uint32_t, std::unique_ptr<MeshProgram>> meshPrograms;
  // A null entry records a failed build in these two maps, whereas mesh programs use
  // failedPrograms for it.
  std::unordered_map<uint32_t, std::unique_ptr<Program>> skyPrograms, particlePrograms;
  std::unordered_map<uint32_t, bool> failedPrograms;
  uint64_t viewSerial = 0;
  // Mirrors the filter that init gives both samplers, so the two must start out equal for
  // setTextureFiltering to skip unchanged requests.
  bool trilinearOn = true;
  GLuint samplerRepeat = 0, samplerClamp = 0;
  GLuint emptyVao = 0;
  GLuint dynVao = 0, dynVbo = 0, dynIbo = 0;    // particles
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;       // 2D batches
  GLuint quadIbo = 0;
  size_t quadIboQuads = 0;
  Target scene, resolve, capture;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  FrameRequest request;
  int targetW = 0, targetH = 0;  // final target
  // Where the 3D views go: the window itself when no scaling, anti-aliasing
  // or capture is asked for (saves a copy), else the offscreen scene target.
  bool direct = false;
  GLuint viewFbo = 0;
  int viewW = 0, viewH = 0;
  bool drewView = false;
  GLint maxSize = 4096;

  // GL objects can only be deleted with their context current, so handles queue up in GpuGarbage
  // until this runs. Clearing the lists keeps a handle from being deleted twice, which could hit a
  // new object given the same number.
  void drainGarbage() {
    auto& g = GpuGarbage::Get();
    if (!g.textures.empty()) glDeleteTextures(static_cast<GLsizei>(g.textures.size()), g.textures.data());
    if (!g.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(g.buffers.size()), g.buffers.data());
    if (!g.vertexArrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(g.vertexArrays.size()), g.vertexArrays.data());
    g.textures.clear();
    g.buffers.clear();
    g.vertexArrays.clear();
  }

  // Leaves the texture bound on whichever unit is active, so the unit must be chosen first. The
  // handle and version are a cache inside the texture, written even though callers hold it const.
  GLuint textureFor(const Texture* t) {
    if (!t) t = Texture::White().get();
    auto* tex = const_cast<Texture*>(t);
    // A handle from an earlier context means nothing in this one and may equal a live handle;
    // forgetting it forces a new texture and upload.
    if (tex->backendContext != GpuGarbage::Get().context) {
      tex->backendHandle = 0;
      tex->uploadedVersion = 0;
    }
    if (!tex->backendHandle) {
      glGenTextures(1, &tex->backendHandle);
      tex->backendContext = GpuGarbage::Get().context;
    }
    glBindTexture(GL_TEXTURE_2D, tex->backendHandle);
    if (tex->uploadedVersion != tex->version()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   tex->pixels().data());
      // Mip levels are rebuilt after each upload, since the smooth filter reads them and old ones
      // would show the previous image. GL_NEAREST reads level 0 alone and needs none.
      if (tex->smooth()) glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tex->smooth() ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tex->smooth() ? GL_LINEAR : GL_NEAREST);
      tex->uploadedVersion = tex->version();
    }
    return tex->backendHandle;
  }

  void bindTexture(int unit, const Texture* t, bool repeat) {
    glActiveTexture(GL_TEXTURE0 + unit);
    textureFor(t);
    // A bound sampler object overrides the texture's own filter and wrap settings. Sampler 0
    // leaves those in force, which keeps GL_NEAREST for textures that are not smooth, and it also
    // removes a sampler left on the unit by an earlier draw.
    glBindSampler(unit, t && t->smooth() ? (repeat ? samplerRepeat : samplerClamp) : 0);
  }

  // Brings the GL copy of the mesh up to date and returns whether there is anything to draw. An
  // unchanged mesh returns at the version check. An invalid one returns false without recording
  // its version, so it is validated again at the next draw.
  bool uploadMesh(const Mesh* cm) {
    auto* m = const_cast<Mesh*>(cm);
    if (m->backendContext != GpuGarbage::Get().context) {
      m->backendVao = m->backendVbo = m->backendIbo = 0;
      m->uploadedVersion = 0;
    }
    if (m->uploadedVersion == m->version() && m->backendVao) return m->uploadedIndexCount > 0;
    if (!m->Validate().empty()) return false;
    if (!m->backendVao) {
      m->backendContext = GpuGarbage::Get().context;
      glGenVertexArrays(1, &m->backendVao);
      glGenBuffers(1, &m->backendVbo);
      glGenBuffers(1, &m->backendIbo);
      // The vertex array records the attribute layout and the index buffer bound while it is
      // current. Buffer names stay the same across uploads, so this setup runs once per mesh and
      // context.
      glBindVertexArray(m->backendVao);
      glBindBuffer(GL_ARRAY_BUFFER, m->backendVbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->backendIbo);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    }
    // Missing arrays get a neutral value (up, zero uv, opaque white), so one vertex layout serves
    // all meshes. Arrays that are present must be as long as vertices.
    std::vector<MeshVertex> verts(m->vertices.size());
    for (size_t i = 0; i < verts.size(); ++i) {
      auto& v = verts[i];
      v.pos[0] = m->vertices[i].x;
      v.pos[1] = m->vertices[i].y;
      v.pos[2] = m->vertices[i].z;
      Vector3 n = m->normals.empty() ? Vector3::up() : m->normals[i];
      v.normal[0] = n.x;
      v.normal[1] = n.y;
      v.normal[2] = n.z;
      Vector2 t = m->uv.empty() ? Vector2() : m->uv[i];
      v.uv[0] = t.x;
      v.uv[1] = t.y;
      Color32 c = m->colors.empty() ? Color32(255, 255, 255, 255) : m->colors[i];
      v.color[0] = c.r;
      v.color[1] = c.g;
      v.color[2] = c.b;
      v.color[3] = c.a;
    }
    // The VAO goes first: the index buffer binding belongs to it, so the GL_ELEMENT_ARRAY_BUFFER
    // upload below would otherwise overwrite the indices of whatever was bound last.
    glBindVertexArray(m->backendVao);
    glBindBuffer(GL_ARRAY_BUFFER, m->backendVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->triangles.size() * sizeof(uint32_t)),
                 m->triangles.data(), GL_DYNAMIC_DRAW);
    m->uploadedVersion = m->version();
    m->uploadedIndexCount = static_cast<uint32_t>(m->triangles.size());
    return m->uploadedIndexCount > 0;
  }

  void ensureQuadIndices(size_t quads) {
    if (quads <= quadIboQuads) return;
    // At least doubles, so a slowly growing particle count does not rebuild the buffer each frame:
    // with room for 100 quads, a request for 150 makes 200.
    quadIboQuads = std::max(quads, quadIboQuads * 2);
    std::vector<uint32_t> idx(quadIboQuads * 6);
    for (size_t q = 0; q < quadIboQuads; ++q) {
      uint32_t b = static_cast<uint32_t>(q * 4);
      uint32_t* o = &idx[q * 6];
      // Two triangles per quad, sharing corners b and b + 2. Quad 1 starts at vertex 4 and gets 4,
      // 6, 5, 4, 7, 6.
      o[0] = b; o[1] = b + 2; o[2] = b + 1; o[3] = b; o[4] = b + 3; o[5] = b + 2;
    }
    glBindVertexArray(dynVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  }

  void ensureShadowMap(int size) {
    if (shadowFbo && size == shadowSize) return;
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    shadowSize = size;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup compare a reference depth with the stored one and return the outcome, which
    // passes when the reference is less or equal. A shader has to read such a texture through a
    // shadow sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // Without a colour attachment the framebuffer has to be told to write and read no colour, or
    // GL 3.3 treats it as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }

  // Renders the shadow-casting opaque items as depth from the light. It changes the bound
  // framebuffer, viewport and scissor state, so DrawView runs it before setting up its own.
  void drawShadowMap(const ViewData& view) {
    ensureShadowMap(std::clamp(request.shadowResolution, 256, 4096));
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // glClear obeys both the scissor box and the depth mask; left as another pass set them, it
    // could clear only part of the map, or nothing.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Both sides go into the map (thin panels, cards and open shapes cast too);
    // the slope offset here and the normal offset at lookup keep lit faces
    // from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadow.id);
    glUniformMatrix4fv(shadow["uLightViewProj"], 1, GL_FALSE, view.lightViewProj.m);
    GLint model = shadow["uModel"];
    for (const DrawItem& it : view.opaque) {
      if (!it.castShadows || !it.mesh || !uploadMesh(it.mesh)) continue;
      glUniformMatrix4fv(model, 1, GL_FALSE, it.model.m);
      glBindVertexArray(it.mesh->backendVao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.mesh->uploadedIndexCount), GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
  }

  // Sets blending and depth writes together: blended surfaces are tested against depth but do not
  // write it, so they cannot hide what is drawn behind them later. Passes that turn depth writes
  // off must see them back on before the next depth clear.
  void setBlend(BlendMode b) {
    if (b == BlendMode::Opaque) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (b == BlendMode::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  // The mesh program with `key`'s features, built on first use; null (logged
  // once) when it does not build.
  MeshProgram* meshProgram(uint32_t key) {
    auto it = meshPrograms.find(key);
    if (it != meshPrograms.end()) return it->second.get();
    if (failedPrograms.count(key)) return nullptr;
    // Undoes the shift made in meshKey: 798 >> 8 gives 3.
    int taps = static_cast<int>(key >> kShadowTapsShift) & 15;
    std::string head = Defines({{(key & kTextured) != 0, "TEXTURED"},
                                {(key & kVertexColor) != 0, "VERTEX_COLOR"},
                                {(key & kLit) != 0, "LIT"},
                                {(key & kFog) != 0, "FOG"},
                                {(key & kFogSky) != 0, "FOG_SKY"},
                                {(key & kSpecular) != 0, "SPECULAR"},
                                {(key & kVertexGloss) != 0, "VERTEX_GLOSS"}}) +
                       "#define SHADOW_TAPS " + std::to_string(taps) + "\n";
    // The shared sources go ahead of the mesh body because GLSL needs names declared before use;
    // each is added only where the key asks for it.
    std::string vs = head + ((key & kFogSky) ? glsl::kSkyGradient : "") + ((key & kFog) ? glsl::kFog : "") +
                     glsl::kMeshVertex;
    std::string fs = head + ((key & kSpecular) ? glsl::kSkyGradient : "") + glsl::kMeshFragment;
    auto p = std::make_unique<MeshProgram>();
    std::string error;
    if (!p->program.Build(vs.c_str(), fs.c_str(), error)) {
      Debug::LogError("Renderer: mesh program " + std::to_string(key) + ": " + error);
      failedPrograms[key] = true;
      return nullptr;
    }
    Program& g = p->program;
    p->u = {g["uModel"],        g["uViewProj"],     g["uNormalMat"],    g["uTiling"],          g["uOffset"],
            g["uColor"],        g["uTex"],          g["uEye"],          g["uLightDir"],        g["uLightColor"],
            g["uAmbientSky"],   g["uAmbientGround"], g["uExposure"],    g["uSpecular"],        g["uShininess"],
            g["uLightViewProj"], g["uShadowNormalBias"], g["uShadow"],  g["uShadowCentre"],    g["uShadowRadius"],
            g["uSkyTop"],       g["uSkyHorizon"],   g["uSkyBottom"],    g["uFogColor"],        g["uFogStart"],
            g["uFogEnd"]};
    return (meshPrograms[key] = std::move(p)).get();
  }

  // A sky or particle program with the given #defines, built on first use.
  Program* plainProgram(std::unordered_map<uint32_t, std::unique_ptr<Program>>& cache, uint32_t key,
                        const std::string& head, const std::string& vs, const std::string& fsBody) {
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    auto p = std::make_unique<Program>();
    std::string error;
    if (!p->Build((head + vs).c_str(), (head + fsBody).c_str(), error)) {
      Debug::LogError("Renderer: program: " + error);
      // Caching the failure keeps later frames from compiling and logging the same sources again.
      cache[key] = nullptr;
      return nullptr;
    }
    return (cache[key] = std::move(p)).get();
  }

  static void SetSky(GLint top, GLint horizon, GLint bottom, const SkyDesc& sky) {
    glUniform3f(top, sky.top.r, sky.top.g, sky.top.b);
    glUniform3f(horizon, sky.horizon.r, sky.horizon.g, sky.horizon.b);
    glUniform3f(bottom, sky.bottom.r, sky.bottom.g, sky.bottom.b);
  }

  // Whether fog fades into the drawn sky gradient rather than its own colour.
  static bool FogIntoSky(const ViewData& view) { return view.clear == ClearMode::Sky && !view.sky.useTexture; }

  // The per-view uniforms of a mesh program.
  void setViewUniforms(MeshProgram& p, const ViewData& view, const Matrix4x4& viewProj) {
    // The program must already be in use: glUniform writes to the current program, not to p.
    const MeshUniforms& u = p.u;
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
    glUniform1i(u.tex, 0);
    glUniform3f(u.eye, view.eye.x, view.eye.y, view.eye.z);
    Vector3 ld = view.light.enabled ? view.light.direction : Vector3::down();
    glUniform3f(u.lightDir, ld.x, ld.y, ld.z);
    // Colours are authored for the display: squared into linear light.
    Color lc = view.light.enabled ? view.light.color : Color::black();
    float li = view.light.enabled ? view.light.intensity : 0.0f;
    // An authored channel of 0.5 becomes 0.25; the intensity multiplies after squaring, so
    // doubling it doubles the light.
    glUniform3f(u.lightColor, lc.r * lc.r * li, lc.g * lc.g * li, lc.b * lc.b * li);
    const Color &as = view.ambient, &ag = view.ambientGround;
    glUniform3f(u.ambientSky, as.r * as.r, as.g * as.g, as.b * as.b);
    glUniform3f(u.ambientGround, ag.r * ag.r, ag.g * ag.g, ag.b * ag.b);
    glUniform1f(u.exposure, view.exposure);
    if (view.shadows) {
      glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, view.lightViewProj.m);
      glUniform1f(u.shadowNormalBias, view.shadowTexel * 1.5f);
      // Unit 1 is where drawItems binds the shadow map; a material's texture goes to unit 0.
      glUniform1i(u.shadow, 1);
      Vector3 c = view.shadowCentre;
      glUniform3f(u.shadowCentre, c.x, c.y, c.z);
      glUniform1f(u.shadowRadius, std::max(0.01f, view.shadowRadius));
    }
    SetSky(u.skyTop, u.skyHorizon, u.skyBottom, view.sky);
    glUniform3f(u.fogColor, view.fog.color.r, view.fog.color.g, view.fog.color.b);
    glUniform1f(u.fogStart, view.fog.start);
    glUniform1f(u.fogEnd, view.fog.end);
    p.viewSerial = viewSerial;
  }

  // Picks the program variant for a material in this view, setting a bit only for what both ask
  // for. Fog and shadows depend on the view, so one material can have different keys under two
  // cameras.
  uint32_t meshKey(const ViewData& view, const Material& m) const {
    uint32_t key = 0;
    if (m.texture) key |= kTextured;
    if (m.vertexColors) key |= kVertexColor;
    if (m.lit) {
      key |= kLit;
      if (m.specular > 0) key |= kSpecular;
      if (m.vertexColors && m.vertexGloss && m.blend == BlendMode::Opaque && m.color.a >= 1) key |= kVertexGloss;
      // A filter of 0 still becomes 1, since 0 in these bits means no shadows; 9 becomes 4, within
      // the four bits meshProgram reads back.
      if (view.shadows && view.light.enabled)
        key |= static_cast<uint32_t>(std::clamp(request.shadowFilter, 1, 4)) << kShadowTapsShift;
    }
    if (view.fog.enabled && m.fog) key |= FogIntoSky(view) ? (kFog | kFogSky) : kFog;
    return key;
  }

  // Between two mip levels (trilinear) at the higher levels; the nearer one below (half the taps).
  void setTextureFiltering(bool trilinear) {
    // Changes the two shared sampler objects, so smooth textures follow at once without being
    // touched themselves.
    if (trilinear == trilinearOn) return;
    trilinearOn = trilinear;
    GLint f = trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    glSamplerParameteri(samplerRepeat, GL_TEXTURE_MIN_FILTER, f);
    glSamplerParameteri(samplerClamp, GL_TEXTURE_MIN_FILTER, f);
  }

  // Draws in the order given and changes material state only when the material pointer differs
  // from the item before, so lists grouped by material cost the least.
  void drawItems(const ViewData& view, const std::vector<DrawItem>& items, const Matrix4x4& viewProj) {
    if (view.shadows) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, shadowTex);
      // Sampler 0 lets the depth comparison set on the shadow texture itself apply.
      glBindSampler(1, 0);
    }
    const Material* last = nullptr;
    MeshProgram* prog = nullptr;
    // A value meshKey cannot produce, so the first drawn item always selects a program.
    uint32_t progKey = ~0u;
    for (const DrawItem& it : items) {
      if (!it.mesh || !it.material || !uploadMesh(it.mesh)) continue;
      const Material& m = *it.material;
      if (&m != last) {
        uint32_t key = meshKey(view, m);
        if (key != progKey) {
          prog = meshProgram(key);
          progKey = key;
          if (prog) {
            glUseProgram(prog->program.id);
            if (prog->viewSerial != viewSerial) setViewUniforms(*prog, view, viewProj);
          }
        }
        // Set before the null check, so further items of a material whose program failed skip this
        // block and stop at the check after it.
        last = &m;
        if (!prog) continue;
        // An opaque material faded below full alpha is blended too, otherwise its alpha would not
        // let anything show through.
        setBlend(m.blend == BlendMode::Opaque && m.color.a < 1 ? BlendMode::Alpha : m.blend);
        const MeshUniforms& u = prog->u;
        glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
        if (m.texture) {
          glUniform2f(u.tiling, m.tiling.x, m.tiling.y);
          // Scrolling wraps, so a long-running game keeps its precision.
          float ox = m.scroll.x * view.time, oy = m.scroll.y * view.time;
          glUniform2f(u.offset, ox - std::floor(ox), oy - std::floor(oy));
          bindTexture(0, m.texture.get(), true);
        }
        if (m.specular > 0 && m.lit) {
          glUniform1f(u.specular, m.specular);
          glUniform1f(u.shininess, m.shininess);
        }
      }
      if (!prog) continue;
      float nm[9];
      Mul3(it.model, nm);
      glUniformMatrix4fv(prog->u.model, 1, GL_FALSE, it.model.m);
      glUniformMatrix3fv(prog->u.normalMat, 1, GL_FALSE, nm);
      glBindVertexArray(it.mesh->backendVao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.mesh->uploadedIndexCount), GL_UNSIGNED_INT, nullptr);
    }
  }

  // Puts all batches into one vertex buffer and draws each as a range of the shared quad indices.
  // A batch must hold whole quads of 4 vertices, because a leftover vertex would shift the batches
  // after it against those indices.
  void drawParticles(const ViewData& view, const Matrix4x4& viewProj) {
    size_t quads = 0;
    for (auto& b : view.particles) quads += b.vertices.size() / 4;
    if (!quads) return;
    ensureQuadIndices(quads);
    std::vector<ParticleVertex> all;
    all.reserve(quads * 4);
    for (auto& b : view.particles) all.insert(all.end(), b.vertices.begin(), b.vertices.end());
    glBindVertexArray(dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(ParticleVertex)), all.data(), GL_STREAM_DRAW);
    bool skyFog = FogIntoSky(view);
    Program* pp = plainProgram(particlePrograms, skyFog, Defines({{skyFog, "FOG_SKY"}}),
                               std::string(glsl::kSkyGradient) + glsl::kFog + glsl::kParticleVertex,
                               glsl::kParticleFragment);
    if (!pp) return;
    Program& particle = *pp;
    glUseProgram(particle.id);
    glUniformMatrix4fv(particle["uViewProj"], 1, GL_FALSE, viewProj.m);
    glUniform1i(particle["uTex"], 0);
    glUniform3f(particle["uFogColor"], view.fog.color.r, view.fog.color.g, view.fog.color.b);
    glUniform1f(particle["uFogStart"], view.fog.start);
    glUniform1f(particle["uFogEnd"], view.fog.end);
    glUniform3f(particle["uEye"], view.eye.x, view.eye.y, view.eye.z);
    SetSky(particle["uSkyTop"], particle["uSkyHorizon"], particle["uSkyBottom"], view.sky);
    GLint color = particle["uColor"], fogOn = particle["uFogOn"];
    glDisable(GL_CULL_FACE);
    size_t first = 0;
    for (auto& b : view.particles) {
      size_t n = b.vertices.size() / 4;
      if (!n) continue;
      const Material* m = b.material;
      setBlend(m && m->blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha);
      Color c = m ? m->color : Color::white();
      glUniform4f(color, c.r, c.g, c.b, c.a);
      glUniform1i(fogOn, view.fog.enabled && (!m || m->fog));
      bindTexture(0, m ? m->texture.get() : nullptr, false);
      // first counts the quads already passed: after a batch of 10 the next one starts at byte 10
      // * 6 * 4 = 240 of the index buffer.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
      first += n;
    }
    glEnable(GL_CULL_FACE);
  }

  // Covers the view with one triangle, using the variant chosen by key: 1 for a texture, 2 for
  // clouds, 0 for neither. A texture rules out clouds, so 3 does not occur.
  void drawSky(const ViewData& view, const Matrix4x4& viewProj) {
    bool textured = view.sky.useTexture && view.sky.texture;
    bool clouds = !textured && view.sky.clouds && view.sky.cloudCover > 0;
    uint32_t key = (textured ? 1u : 0u) | (clouds ? 2u : 0u);
    Program* sp = plainProgram(skyPrograms, key, Defines({{textured, "SKY_TEXTURE"}, {clouds, "CLOUDS"}}),
                               glsl::kSkyVertex, std::string(glsl::kSkyGradient) + glsl::kSkyFragment);
    if (!sp) return;
    Program& sky = *sp;
    glUseProgram(sky.id);
    glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, viewProj.inverse().m);
    glUniform3f(sky["uEye"], view.eye.x, view.eye.y, view.eye.z);
    SetSky(sky["uSkyTop"], sky["uSkyHorizon"], sky["uSkyBottom"], view.sky);
    if (textured) {
      glUniform1i(sky["uTex"], 0);
      bindTexture(0, view.sky.texture, true);
    } else {
      Vector3 toSun = view.light.enabled ? -view.light.direction : Vector3::up();
      glUniform3f(sky["uSunDir"], toSun.x, toSun.y, toSun.z);
      Color sc = view.light.enabled ? view.light.color : Color::black();
      glUniform3f(sky["uSunColor"], sc.r, sc.g, sc.b);
      glUniform1f(sky["uSunGlow"], view.light.enabled ? view.sky.sunGlow : 0.0f);
    }
    if (clouds) {
      // Clouds use unit 2, leaving the colour texture and shadow map units alone.
      glUniform1i(sky["uClouds"], 2);
      bindTexture(2, view.sky.clouds, true);
      const Color& cc = view.sky.cloudColor;
      glUniform3f(sky["uCloudColor"], cc.r, cc.g, cc.b);
      glUniform1f(sky["uCloudCover"], view.sky.cloudCover);
      glUniform1f(sky["uCloudScale"], view.sky.cloudScale);
      float ox = view.sky.cloudWind.x * view.time, oy = view.sky.cloudWind.y * view.time;
      glUniform2f(sky["uCloudOffset"], ox - std::floor(ox), oy - std::floor(oy));
    }
    // At the far plane with a depth test: only pixels no mesh covered get sky.
    glEnable(GL_DEPTH_TEST);
    // GL_LEQUAL rather than GL_LESS, as a sky at depth 1 must pass against a buffer cleared to 1.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // A core profile will not draw without a vertex array. This one has no attributes, so the
    // shader has to make the three corners from the vertex number.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
  }

  // Brings the 3D target to the final one (resolving anti-aliasing, scaling).
  void compose() {
    GLuint dest = request.capture ? capture.fbo : 0;
    // The views went straight to the window, so only the binding is needed. direct is never set
    // together with capture, so dest is 0 here.
    if (direct && drewView) {
      glBindFramebuffer(GL_FRAMEBUFFER, dest);
      return;
    }
    // No view was drawn, so the final target may hold an old picture; the scissor test must be off
    // for the clear to reach all of it.
    if (!drewView) {
      glBindFramebuffer(GL_FRAMEBUFFER, dest);
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      return;
    }
    GLuint src = scene.fbo;
    // A multisampled 960x540 scene for a 1920x1080 target takes two steps: resolve at 960x540,
    // then stretch. At equal sizes the last blit below resolves by itself.
    if (scene.samples > 0 && (scene.width != targetW || scene.height != targetH)) {
      // Multisampled targets resolve only at the same size.
      resolve.Ensure(scene.width, scene.height, 0);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.fbo);
      glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, scene.width, scene.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      src = resolve.fbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dest);
    bool same = scene.width == targetW && scene.height == targetH;
    glBlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, targetW, targetH, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, dest);
  }

  // Builds the first programs and creates the GL objects that live as long as the context, which
  // must be current. On failure error is set and the caller runs shutdown.
  bool init(std::string& error) {
    if (!ui.Build(glsl::kUiVertex, glsl::kUiFragment, error) ||
        !shadow.Build(glsl::kShadowVertex, glsl::kShadowFragment, error))
      return false;
    // The commonest mesh program, built now so a driver that cannot take the
    // sources fails here rather than drawing nothing.
    if (!meshProgram(kLit | kVertexColor | kFog | kFogSky)) {
      error = "the mesh program does not build (see the log)";
      return false;
    }
    glGenSamplers(1, &samplerRepeat);
    glSamplerParameteri(samplerRepeat, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(samplerRepeat, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(samplerRepeat, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(samplerRepeat, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenSamplers(1, &samplerClamp);
    glSamplerParameteri(samplerClamp, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(samplerClamp, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(samplerClamp, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(samplerClamp, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenVertexArrays(1, &emptyVao);

    glGenVertexArrays(1, &dynVao);
    glGenBuffers(1, &dynVbo);
    glGenBuffers(1, &quadIbo);
    glBindVertexArray(dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, color)));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glGenBuffers(1, &uiIbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    // Unbinds the UI array, so a later index buffer binding cannot alter it.
    glBindVertexArray(0);

    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    glFrontFace(GL_CW);  // front faces wind clockwise in our left-handed frame
    glCullFace(GL_BACK);
    return true;
  }

  // Also runs when Open fails before a context exists: the target handles are then 0, so Release
  // makes no GL call. Targets go while the context lives, and the context before its window; other
  // GL objects disappear with the context. The last call pairs with SDL_InitSubSystem in Open.
  void shutdown() {
    scene.Release();
    resolve.Release();
    capture.Release();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<GlBackend> GlBackend::Open(const std::string& title, int width, int height, bool vsync,
                                           bool fullscreen, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, width),
                                  std::max(1, height), flags);
  if (!impl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    impl->shutdown();
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    impl->shutdown();
    return nullptr;
  }
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  // Garbage from an earlier context cannot be deleted in this one.
  auto& garbage = GpuGarbage::Get();
  garbage.textures.clear();
  garbage.buffers.clear();
  garbage.vertexArrays.clear();
  // Textures and meshes compare their stored number with this one, so after the step the handles
  // they still hold count as foreign and they are uploaded anew.
  ++garbage.context;
  if (!impl->init(error)) {
    impl->shutdown();
    return nullptr;
  }
  SDL_StartTextInput();
  return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlBackend::~GlBackend() {
  // The queued handles belong to this context, so they are deleted while it still exists.
  impl_->drainGarbage();
  impl_->shutdown();
}

std::string GlBackend::rendererName() const {
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString can return null, which std::string cannot take.
  return r ? r : "";
}

// In pixels, which on a high DPI display can exceed the window's size in screen units. At least 1
// by 1, so zero-sized targets are not requested.
Vector2 GlBackend::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
}

bool GlBackend::fullscreen() const {
  // SDL's desktop flag includes the plain fullscreen bit, so either kind of full screen counts.
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GlBackend::SetFullscreen(bool on) {
  SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GlBackend::BeginFrame(const FrameRequest& request) {
  Impl& g = *impl_;
  g.drainGarbage();
  g.request = request;
  g.setTextureFiltering(request.trilinear);
  Vector2 size = drawableSize();
  int superSize = std::max(1, request.superSize);
  // With a 1280x720 drawable and superSize 2 the target is 2560x1440; each side is capped on its
  // own at maxSize.
  g.targetW = std::min(static_cast<int>(size.x) * superSize, static_cast<int>(g.maxSize));
  g.targetH = std::min(static_cast<int>(size.y) * superSize, static_cast<int>(g.maxSize));
  if (request.capture) g.capture.Ensure(g.targetW, g.targetH, 0);
  float scale = std::clamp(request.resolutionScale, 0.25f, 1.0f);
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  int samples = std::clamp(request.msaaSamples, 0, static_cast<int>(maxSamples));
  // Each of the three needs an offscreen image: a capture is read from its own target, samples
  // need resolving, and a reduced scale needs stretching.
  g.direct = !request.capture && samples == 0 && scale >= 1.0f;
  if (g.direct) {
    g.viewFbo = 0;
    g.viewW = g.targetW;
    g.viewH = g.targetH;
  } else {
    // A scale of 0.75 turns a 1920x1080 target into a 1440x810 scene, and neither side drops below
    // one pixel.
    g.scene.Ensure(std::max(1, static_cast<int>(g.targetW * scale)), std::max(1, static_cast<int>(g.targetH * scale)),
                   samples);
    g.viewFbo = g.scene.fbo;
    g.viewW = g.scene.width;
    g.viewH = g.scene.height;
  }
  g.drewView = false;
}

// Draws one view: shadow map, clears, opaque meshes, sky, particles, then transparent meshes. The
// depth written by the opaque meshes limits the later passes, which blend over finished colours.
void GlBackend::DrawView(const ViewData& view) {
  Impl& g = *impl_;
  ++g.viewSerial;
  Matrix4x4 viewProj = view.projection * view.view;
  if (view.shadows) g.drawShadowMap(view);

  glBindFramebuffer(GL_FRAMEBUFFER, g.viewFbo);
  int vx = static_cast<int>(view.vx * g.viewW), vy = static_cast<int>(view.vy * g.viewH);
  int vw = std::max(1, static_cast<int>(view.vw * g.viewW)), vh = std::max(1, static_cast<int>(view.vh * g.viewH));
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport but obeys the scissor box, so this keeps one view's clears out of
  // the others' areas. vx and vw of 0.5 in a 1280 wide target give x 640 and width 640.
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (!g.drewView && (view.clear == ClearMode::Nothing || view.clear == ClearMode::DepthOnly)) {
    // Nothing under the first camera: start from black, not last frame's leftovers.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  switch (view.clear) {
    case ClearMode::Sky:  // drawn after the opaque meshes, only where they left the far plane
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::SolidColor:
      glClearColor(view.background.r, view.background.g, view.background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::Nothing:
      break;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  g.drawItems(view, view.opaque, viewProj);
  if (view.clear == ClearMode::Sky) g.drawSky(view, viewProj);
  g.drawParticles(view, viewProj);
  g.drawItems(view, view.transparent, viewProj);
  // Later clears need depth writes on, and the blits in compose would be cut off by a scissor box
  // left enabled.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  g.drewView = true;
}

void GlBackend::DrawOverlay(const std::vector<Draw2DCommand>& commands, Vector2 screen) {
  Impl& g = *impl_;
  // Runs even when there are no commands, because this step puts the 3D picture into the final
  // target and leaves that target bound.
  g.compose();
  if (commands.empty()) return;
  size_t verts = 0, idx = 0;
  for (auto& c : commands) {
    verts += c.vertices.size();
    idx += c.indices.size();
  }
  std::vector<Vertex2D> allV;
  std::vector<uint32_t> allI;
  allV.reserve(verts);
  allI.reserve(idx);
  for (auto& c : commands) {
    // Indices count from their own batch's first vertex. If the batches before hold 8 vertices,
    // index 3 becomes 11.
    uint32_t base = static_cast<uint32_t>(allV.size());
    allV.insert(allV.end(), c.vertices.begin(), c.vertices.end());
    for (uint32_t i : c.indices) allI.push_back(base + i);
  }
  glBindVertexArray(g.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(allV.size() * sizeof(Vertex2D)), allV.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(allI.size() * sizeof(uint32_t)), allI.data(), GL_STREAM_DRAW);
  glViewport(0, 0, g.targetW, g.targetH);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g.ui.id);
  glUniform2f(g.ui["uScreen"], screen.x, screen.y);
  glUniform1i(g.ui["uTex"], 0);
  GLint useTex = g.ui["uUseTex"];
  // Overlay positions are in screen units but scissors need target pixels: a 2560 wide target for
  // a 1280 wide screen gives sx 2.
  float sx = g.targetW / std::max(1.0f, screen.x), sy = g.targetH / std::max(1.0f, screen.y);
  size_t first = 0;
  for (auto& c : commands) {
    // With target height 1440 and sy 2, a clip at y 100 with height 50 ends at 150, so the scissor
    // starts at 1440 - 300 = 1140 and is 100 high.
    if (c.clip.width > 0) {
      glEnable(GL_SCISSOR_TEST);
      // Clip rectangles are top-left based; GL scissors bottom-left.
      glScissor(static_cast<GLint>(c.clip.x * sx), static_cast<GLint>(g.targetH - c.clip.yMax() * sy),
                static_cast<GLsizei>(c.clip.width * sx), static_cast<GLsizei>(c.clip.height * sy));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    bool plain = c.texture == Texture::White().get();
    glUniform1i(useTex, !plain);
    if (!plain) g.bindTexture(0, c.texture, false);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indices.size()), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * sizeof(uint32_t)));
    first += c.indices.size();
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// Without a capture request it swaps the window and leaves the output arguments untouched. With
// one it does not swap but returns the capture target as RGBA bytes, top row first.
bool GlBackend::EndFrame(std::vector<uint8_t>* pixels, int* width, int* height, std::string* error) {
  Impl& g = *impl_;
  if (!g.request.capture) {
    SDL_GL_SwapWindow(g.window);
    return true;
  }
  if (!pixels || !width || !height) {
    if (error) *error = "no buffer for the captured frame";
    return false;
  }
  // Errors from earlier calls stay queued in GL; emptying the queue makes the check after
  // glReadPixels speak for this read alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.capture.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  size_t row = static_cast<size_t>(g.targetW) * 4;
  std::vector<uint8_t> bottomUp(row * g.targetH);
  glReadPixels(0, 0, g.targetW, g.targetH, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (glGetError() != GL_NO_ERROR) {
    if (error) *error = "reading the frame back failed";
    return false;
  }
  pixels->resize(bottomUp.size());
  // GL delivers the bottom row first. For a height of 720, output row 0 comes from row 719.
  for (int y = 0; y < g.targetH; ++y)
    std::memcpy(pixels->data() + row * y, bottomUp.data() + row * (g.targetH - 1 - y), row);
  // Frames drawn with alpha blending leave alpha below 1 in places: a screenshot is opaque.
  for (size_t i = 3; i < pixels->size(); i += 4) (*pixels)[i] = 255;
  *width = g.targetW;
  *height = g.targetH;
  return true;
}

}  // namespace wv
