/*
 * Gathers a frame's views in one list from BeginFrame on and swaps it into a second in EndFrame,
 * so lastViews always shows a finished frame.
 */
#include "render/NullBackend.h"

namespace wv {

void NullBackend::BeginFrame(const FrameRequest& request) {
  request_ = request;
  building_.clear();
  overlayBatches_ = 0;
}

void NullBackend::DrawView(const ViewData& view) { building_.push_back(view); }

void NullBackend::SubmitView(ViewData&& view) { building_.push_back(std::move(view)); }

void NullBackend::DrawOverlay(const std::vector<Draw2DCommand>& commands, Vector2) {
  overlayBatches_ = commands.size();
}

bool NullBackend::EndFrame(std::vector<uint8_t>*, int*, int*, std::string* error) {
  views_.swap(building_);
  // Checked after the swap, so a refused capture still publishes its views.
  if (request_.capture) {
    if (error) *error = "no window to take a screenshot of (headless)";
    return false;
  }
  return true;
}

}  // namespace wv
