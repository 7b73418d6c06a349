#pragma once
// The backend of headless runs: draws nothing, keeps the last frame's views
// and 2D batch count so tests can read what would have been drawn.
#include <vector>

#include "render/RenderBackend.h"

namespace wv {

class NullBackend : public RenderBackend {
 public:
  explicit NullBackend(Vector2 size) : size_(size) {}
  bool canDraw() const override { return false; }
  Vector2 drawableSize() const override { return size_; }
  void BeginFrame(const FrameRequest& request) override;
  void DrawView(const ViewData& view) override;
  void SubmitView(ViewData&& view) override;
  void DrawOverlay(const std::vector<Draw2DCommand>& commands, Vector2 screen) override;
  bool EndFrame(std::vector<uint8_t>* pixels, int* width, int* height, std::string* error) override;

  const std::vector<ViewData>& lastViews() const { return views_; }
  size_t lastOverlayBatches() const { return overlayBatches_; }
  const FrameRequest& lastRequest() const { return request_; }

 private:
  Vector2 size_;
  FrameRequest request_;
  std::vector<ViewData> building_, views_;
  size_t overlayBatches_ = 0;
};

}  // namespace wv
