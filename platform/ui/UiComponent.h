#pragma once
// Base of the UI components. The UI system walks each canvas top-down every
// time it lays the UI out; on the way it records where each element landed
// on screen, which widgets and code can read back.
#include <cstdint>

#include "core/Component.h"
#include "render/Sprite.h"
#include "ui/UiMatrix.h"

namespace wv {

class UiSystem;

class UiComponent : public Component {
 public:
  enum class Kind { Canvas, Layout, Group, ListLayout, Graphic, Selectable };
  virtual Kind uiKind() const = 0;

  // Where the element was on screen (window pixels) at the latest layout
  // pass, and whether that pass reached it (false when it is not under an
  // active canvas).
  const Rect& screenRect() const { return screenRect_; }
  bool laidOut() const;
  // The map from the element's layout space to window pixels.
  const UiMatrix& layoutMatrix() const { return matrix_; }
  // Its rect in its own layout space (canvas units).
  const Rect& localRect() const { return localRect_; }

 protected:
  friend class UiSystem;
  // Called as the layout pass reaches the element, before its children.
  virtual void OnLayout() {}

  Rect screenRect_;
  Rect localRect_;
  UiMatrix matrix_;
  uint64_t layoutPass_ = 0;
};

}  // namespace wv
