#pragma once
// The rectangle of a UI element inside its parent's rect. Coordinates are
// canvas units with x to the right and y DOWN, origin at the parent's
// top-left: an anchor or pivot of (0, 0) is the top-left corner, (1, 1) the
// bottom-right. The anchors pin the element's edges to fractions of the
// parent; sizeDelta is added to the anchored span; anchoredPosition moves the
// pivot away from its anchored place.
//   anchors (0.5, 0.5)/(0.5, 0.5), sizeDelta (200, 50): a 200 x 50 box at the parent's centre
//   anchors (0, 0)/(1, 1), sizeDelta (0, 0): the parent's whole rect
// The object's Transform adds its local position (x right, y down, canvas
// units) and local scale (about the pivot) on top; rotation is not used.
// An object without a RectLayout fills its parent's rect.
#include "math/Vector2.h"
#include "ui/UiComponent.h"

namespace wv {

class RectLayout : public UiComponent {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  Kind uiKind() const override { return Kind::Layout; }

  // This element's rect inside `parent` (both in the parent's layout space).
  Rect Compute(const Rect& parent) const;
  // Fills the parent: anchors at its corners, no size change, no offset.
  void Stretch();
  // Width and height from the latest layout pass, in canvas units.
  Vector2 size() const { return {localRect_.width, localRect_.height}; }
};

}  // namespace wv
