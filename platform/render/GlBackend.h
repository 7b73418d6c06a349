#pragma once
// The window backend: an SDL2 window (resizable, full screen on request)
// with an OpenGL 3.3 core context. The 3D views go to an offscreen target at
// the quality level's resolution scale and anti-aliasing, are scaled to the
// window (or to a capture target for screenshots), and the 2D batches are
// drawn on top at full resolution.
#include <memory>
#include <string>

#include "render/RenderBackend.h"

namespace wv {

class GlBackend : public RenderBackend {
 public:
  // Opens the window; null with `error` set when there is no display or no GL 3.3.
  static std::unique_ptr<GlBackend> Open(const std::string& title, int width, int height, bool vsync, bool fullscreen,
                                         std::string& error);
  ~GlBackend() override;

  bool canDraw() const override { return true; }
  Vector2 drawableSize() const override;
  bool fullscreen() const override;
  void SetFullscreen(bool on) override;

  void BeginFrame(const FrameRequest& request) override;
  void DrawView(const ViewData& view) override;
  void DrawOverlay(const std::vector<Draw2DCommand>& commands, Vector2 screen) override;
  bool EndFrame(std::vector<uint8_t>* pixels, int* width, int* height, std::string* error) override;

  // The GL implementation's name ("llvmpipe …"), for logs and benchmarks.
  std::string rendererName() const;

 private:
  struct Impl;
  explicit GlBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace wv
