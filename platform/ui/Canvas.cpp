/*
 * Computes the canvas scale from the window size and enters the canvas in the UI system while it
 * is enabled, if that system exists.
 */
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "ui/UiSystem.h"

namespace wv {

float Canvas::ScaleFor(Vector2 window) const {
  if (!(window.x > 0) || !(window.y > 0)) return 1;
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  Vector2 ref = referenceResolution;
  if (!(ref.x > 0) || !(ref.y > 0)) ref = {1280, 720};
  float sw = window.x / ref.x, sh = window.y / ref.y;
  switch (scaleMode) {
    case CanvasScaleMode::Fit: return std::min(sw, sh);
    case CanvasScaleMode::Fill: return std::max(sw, sh);
    default: {
      float t = std::clamp(match, 0.0f, 1.0f);
      // Averaging logarithms makes opposite ratios cancel: sw = 2 and sh = 0.5 at match 0.5 give
      // 1, not 1.25.
      return std::exp2(std::log2(sw) * (1 - t) + std::log2(sh) * t);
    }
  }
}

void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::Get()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Get()) ui->RemoveCanvas(this);
}

}  // namespace wv
