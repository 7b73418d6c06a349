/*
 * Computes a graphic's tint, ignoring an owner recorded in an earlier layout pass.
 */
#include "ui/Graphic.h"

#include "ui/Selectable.h"

namespace wv {

Color Graphic::tint() const {
  Color t = tintOwner_ && tintPass_ == layoutPass_ ? tintOwner_->TintColor() : Color::white();
  t.a *= driverAlpha_;
  return t;
}

}  // namespace wv
