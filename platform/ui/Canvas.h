#pragma once
// The root of a UI tree, drawn over the 3D scene. Layout happens in canvas
// units: the window is mapped to a canvas whose size depends on the scale
// mode (the default fits the reference resolution into the window, keeping
// the aspect, so the whole 1280 x 720 reference area is always visible and
// the extra room of a wider or taller window goes to the anchored edges).
// Several canvases draw by ascending sortOrder (then in the order they were
// enabled); a canvas under another canvas is an ordinary part of it.
//
// A WorldSpace canvas (a health bar over a car) hangs at its object's world
// position, facing the main camera: its RectLayout's sizeDelta is its size in
// canvas units, its pivot sits on the object, and worldScale gives metres per
// unit, so it shrinks with distance. World canvases draw before the screen
// canvases, the farthest first, and not at all behind the camera.
#include "math/Vector2.h"
#include "ui/UiComponent.h"

namespace wv {

enum class CanvasRenderMode { ScreenOverlay, WorldSpace };

enum class CanvasScaleMode {
  ConstantPixelSize,   // scaleFactor pixels per canvas unit
  Fit,                 // the reference area fits inside the window
  Fill,                // the reference area covers the window
  MatchWidthOrHeight,  // between width (match 0) and height (match 1), geometrically
};

class Canvas : public UiComponent {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenOverlay;
  float worldScale = 0.01f;
  int sortOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::Fit;
  Vector2 referenceResolution{1280, 720};
  float match = 0.5f;
  float scaleFactor = 1;

  Kind uiKind() const override { return Kind::Canvas; }
  // Window pixels per canvas unit for a window of that size.
  float ScaleFor(Vector2 window) const;
  // From the latest layout pass.
  float scale() const { return matrix_.sx; }
  Vector2 size() const { return {localRect_.width, localRect_.height}; }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace wv
