#pragma once
// The renderer service: each frame (at the engine's render point) it culls
// every enabled camera's view on the CPU, sends became-visible / invisible to
// the objects whose renderers changed state, advances particle systems, draws
// the 3D scene and then the 2D overlays (UI, HUD) in `order`, with Draw2D
// valid and in window pixels. Two backends share this front: an SDL2 window
// with OpenGL 3.3, and a null backend for headless runs that keeps what was
// seen and drawn for tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Object.h"
#include "math/Color.h"
#include "math/Vector2.h"
#include "render/SceneLook.h"

namespace wv {

class Camera;
class Component;
class RenderBackend;

struct RenderOptions {
  bool headless = true;  // null backend: no window, no GL
  int width = 1280, height = 720;
  bool vsync = true;
  bool fullscreen = false;
  std::string title = "Wreckvale";
};

// Counts of the last drawn frame (tests, benchmarks, the debug overlay).
struct FrameStats {
  int cameras = 0;           // cameras drawn
  int meshesDrawn = 0;       // renderer draws summed over cameras
  int particlesDrawn = 0;    // particle quads summed over cameras
  int overlayCommands = 0;   // Draw2D batches
  uint64_t frame = 0;        // frames rendered so far
};

class Renderer : public EngineService {
 public:
  Renderer(const RenderOptions& options, std::unique_ptr<RenderBackend> backend);
  ~Renderer() override;

  // The installed renderer of the running engine, or null.
  static Renderer* Get();

  // A 2D pass drawn after the 3D scene each frame; lower `order` first, equal
  // orders in the order they were added. Returns an id for RemoveOverlay.
  int AddOverlay(std::function<void()> draw, int order);
  void RemoveOverlay(int id);

  // The drawable size in pixels (the headless frame size when there is no window).
  Vector2 windowSize() const;
  bool headless() const;
  bool fullscreen() const;
  void SetFullscreen(bool on);

  // Screenshots stay within memory: at most this many pixels a side and in all
  // (7680 x 4320), about 0.7 GB while one is taken.
  static constexpr int kMaxCaptureSide = 8192;
  static constexpr int64_t kMaxCapturePixels = 7680 * 4320;
  // "" when a capture of a window of that size at superSize fits, else why not.
  static std::string CheckCaptureSize(int width, int height, int superSize);

  // Draws a frame now at `superSize` (1..8) times the window size and writes
  // it to a PNG file. False with `error` set when the backend cannot draw
  // (headless), the picture would be over the limits above, or the file
  // cannot be written.
  bool SaveScreenshot(const std::string& path, int superSize = 1, std::string* error = nullptr);
  // Renders a frame now into RGBA8 pixels (rows top to bottom) at `superSize`
  // times the window size; false without a drawing backend.
  bool CaptureFrame(int superSize, int& width, int& height, std::vector<uint8_t>& rgba, std::string* error = nullptr);

  // Deferred rebuilds (dynamic meshes): `rebuild` runs once at the end of this
  // frame however often the same owner asks; dropped if the owner is gone.
  void RequestRebuild(Component* owner, std::function<void()> rebuild);

  const FrameStats& stats() const { return stats_; }
  // Draws one frame now (the engine does this at its render point).
  void RenderFrame();
  // The backend (tests read the null backend's record through it).
  RenderBackend* backend() const { return backend_.get(); }
  const SceneLook& sceneLook() const { return look_; }
  // Changes the look while the scene runs (weather); the next scene load
  // reads its own look again.
  void SetSceneLook(const SceneLook& look) { look_ = look; }

  // EngineService
  void OnEndOfFrame() override;
  void OnRender() override;
  void OnSceneLoaded(Scene&) override;
  void OnShutdown() override;

 private:
  struct Overlay {
    int id;
    int order;
    uint64_t seq;
    std::function<void()> draw;
  };
  struct Rebuild {
    ObjectId owner;
    std::function<void()> fn;
  };

  bool renderFrame(const FrameRequest& request, std::vector<uint8_t>* pixels, int* width, int* height,
                   std::string* error);
  void buildView(Camera* camera, struct ViewData& view, const struct LightDesc& light);
  struct FrameRequest qualityRequest() const;
  void drawOverlays();

  RenderOptions options_;
  std::unique_ptr<RenderBackend> backend_;
  std::vector<Overlay> overlays_;
  int nextOverlayId_ = 1;
  uint64_t overlaySeq_ = 0;
  std::vector<Rebuild> rebuilds_;
  FrameStats stats_;
  SceneLook look_;
};

// Creates the renderer for `engine`: the SDL2/OpenGL window, or the null
// backend when `options.headless` is set (or no window can be opened, which
// is logged). Call once per engine, before the first scene loads.
void InstallRenderer(Engine& engine, const RenderOptions& options);

// Registers the render component types (Camera, MeshHolder, MeshRenderer,
// Light, ParticleSystem …) and the mesh, material and picture asset loaders.
void RegisterRenderTypes();

}  // namespace wv
