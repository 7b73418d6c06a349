#pragma once
// Base of what the UI draws (images, texts). A graphic draws in its colour,
// times the tint of the widget that uses it (a button's hover colour), times
// the opacity of the canvas groups above it. A graphic that is a raycast
// target takes pointer presses at its rect, for its own widget or the
// nearest widget above it, and hides whatever lies below.
#include <cstdint>

#include "math/Color.h"
#include "ui/UiComponent.h"
#include "ui/UiMatrix.h"

namespace wv {

class GlyphAtlas;
class Selectable;
class UiBatch;

struct UiDrawContext {
  UiBatch* batch = nullptr;
  GlyphAtlas* atlas = nullptr;
  Rect screen;       // the element's rect in window pixels
  UiMatrix matrix;   // its layout space to window pixels
  Color multiply;    // widget tint x group opacity
  float canvasScale = 1;  // the canvas's pixels per unit (glyph rasters)
};

class Graphic : public UiComponent {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  Kind uiKind() const override { return Kind::Graphic; }

  // Brings cached geometry up to date (text layout, glyphs) before any
  // drawing of the frame; may rasterise into the atlas.
  virtual void Prepare(const UiDrawContext&) {}
  // Stages the geometry.
  virtual void Populate(const UiDrawContext& ctx) = 0;

  // The tint of the widget that uses this graphic (by its current state),
  // white when none did at the latest layout pass.
  Color tint() const;

 protected:
  friend class UiSystem;
  friend class Selectable;
  friend class Toggle;
  const Selectable* tintOwner_ = nullptr;  // valid for the pass it was set in
  uint64_t tintPass_ = 0;
  float driverAlpha_ = 1;  // set by an owning widget (a toggle's check mark)
};

}  // namespace wv
