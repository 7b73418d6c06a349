#pragma once
// What the renderer front hands a backend each frame: the culled, sorted
// contents of each camera's view and the 2D batches. The GL backend draws
// them; the null backend keeps them for tests.
#include <cstdint>
#include <string>
#include <vector>

#include "math/Color.h"
#include "math/Matrix4x4.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "render/Draw2D.h"

namespace wv {

class Mesh;
class Material;
class Texture;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Matrix4x4 model;
  float depth = 0;  // view distance, for sorting
  bool castShadows = true;
};

// Camera-facing particle quads of one system, in world space.
struct ParticleVertex {
  Vector3 position;
  Vector2 uv;
  Color32 color;
};
struct ParticleBatch {
  const Material* material = nullptr;
  std::vector<ParticleVertex> vertices;  // 4 per particle
  float depth = 0;
};

// The sky: a gradient from the horizon up to the zenith and down to the
// bottom, or a picture wrapped round the view. A cloud picture (its red
// channel the cloud density, tiling) drifts across the gradient above the
// horizon; the sun shows as a glow where the light comes from.
struct SkyDesc {
  bool useTexture = false;
  const Texture* texture = nullptr;
  Color top{0.32f, 0.52f, 0.82f, 1}, horizon{0.78f, 0.86f, 0.93f, 1}, bottom{0.35f, 0.33f, 0.30f, 1};
  const Texture* clouds = nullptr;
  Color cloudColor{1, 1, 1, 1};
  float cloudCover = 0.5f;     // 0 clear .. 1 overcast
  float cloudScale = 0.35f;    // picture repeats per unit of the sky plane
  Vector2 cloudWind{0.004f, 0.0015f};  // drift, picture widths per second
  float sunGlow = 1;           // 0: no sun in the sky
};
struct FogDesc {
  bool enabled = false;
  Color color{0.7f, 0.75f, 0.8f, 1};
  float start = 50, end = 400;
};
struct LightDesc {
  bool enabled = false;
  Vector3 direction{0.3f, -1, 0.4f};  // the way light travels, normalised
  Color color = Color::white();
  float intensity = 1;
  bool shadows = false;
};

enum class ClearMode { Sky, SolidColor, DepthOnly, Nothing };

struct ViewData {
  std::string cameraName;
  Matrix4x4 view, projection;
  Vector3 eye;
  float nearPlane = 0.3f, farPlane = 1000;
  float vx = 0, vy = 0, vw = 1, vh = 1;  // viewport, normalised, origin bottom-left
  ClearMode clear = ClearMode::Sky;
  Color background = Color::black();
  SkyDesc sky;
  FogDesc fog;
  LightDesc light;
  // Ambient light from above and from below (blended by the surface's
  // facing), and the exposure before tone mapping.
  Color ambient{0.4f, 0.4f, 0.45f, 1};
  Color ambientGround{0.24f, 0.24f, 0.27f, 1};
  float exposure = 1;
  float time = 0;  // game seconds (drifting clouds, scrolling textures)
  std::vector<DrawItem> opaque;        // front to back
  std::vector<DrawItem> transparent;   // back to front
  std::vector<ParticleBatch> particles;  // back to front
  // Sun shadows: the light's view-projection over the shadowed area.
  bool shadows = false;
  Matrix4x4 lightViewProj;
  float shadowTexel = 0;  // metres per shadow-map texel
  Vector3 shadowCentre;   // the shadowed sphere: shadows fade out towards its edge
  float shadowRadius = 0;
};

// The frame a backend is asked to draw.
struct FrameRequest {
  int superSize = 1;        // screenshots: a multiple of the window size
  bool capture = false;     // read the finished frame back
  float resolutionScale = 1;  // 3D scene resolution relative to the target
  int msaaSamples = 0;
  bool shadows = false;
  int shadowResolution = 1024;
  int shadowFilter = 2;  // side of the filtered-tap square that softens shadow edges: 1..4
  bool trilinear = true;  // textures blend two mip levels (else the nearer one)
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool canDraw() const = 0;
  // The window's drawable size in pixels (the headless frame for the null backend).
  virtual Vector2 drawableSize() const = 0;
  virtual bool fullscreen() const { return false; }
  virtual void SetFullscreen(bool) {}

  virtual void BeginFrame(const FrameRequest& request) = 0;
  virtual void DrawView(const ViewData& view) = 0;
  // The renderer hands each view over with this: a backend that keeps its
  // views (the null one, for tests to read) takes it without a copy.
  virtual void SubmitView(ViewData&& view) { DrawView(view); }
  // Batches in window pixels of `screen` size (scaled to the target for super-size frames).
  virtual void DrawOverlay(const std::vector<Draw2DCommand>& commands, Vector2 screen) = 0;
  // Presents (or, for a capture, reads back RGBA8 rows top to bottom). False
  // with `error` set when a capture could not be read.
  virtual bool EndFrame(std::vector<uint8_t>* pixels, int* width, int* height, std::string* error) = 0;
};

}  // namespace wv
