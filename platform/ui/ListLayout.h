#pragma once
// Base of the list layouts: places the active children of its object one
// after another, top to bottom (VerticalLayout) or left to right
// (HorizontalLayout): rows of a lobby list, a pile of notices. Each child
// keeps its own size along the list (its RectLayout's sizeDelta) and, with
// stretchChildren, fills the list across; the children's anchors and
// positions are ignored. The block of children is placed inside the padding
// by childAlignment. With fitContent the list's own length becomes that of
// its children plus padding (its pivot stays put).
#include "math/Vector2.h"
#include "render/Sprite.h"
#include "ui/Alignment.h"
#include "ui/UiComponent.h"

namespace wv {

struct UiPadding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class ListLayout : public UiComponent {
 public:
  UiPadding padding;
  float spacing = 0;
  Alignment childAlignment = Alignment::UpperLeft;
  bool stretchChildren = true;
  bool fitContent = false;

  Kind uiKind() const override { return Kind::ListLayout; }
  virtual bool vertical() const = 0;

  // The length the children need along the list, padding included.
  float ContentLength(const Vector2* childSizes, size_t n) const;
  // The children's rects inside `own` (the list's rect), in `own`'s space.
  void Arrange(const Rect& own, const Vector2* childSizes, size_t n, Rect* out) const;
};

}  // namespace wv
