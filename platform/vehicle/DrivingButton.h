#pragma once
// One touch button of the on-screen driving controls (a child of the
// OnScreenControls object). Its place is a centre in shares of the screen's
// width and height from the top-left, its size a share of the screen's
// height, so it stays round on any screen. `input` is 1 while a finger (or
// the mouse) holds it.
#include "core/Component.h"
#include "math/Color.h"
#include "math/Vector2.h"
#include "render/Sprite.h"

namespace wv {

enum class DrivingButtonKind { Gas, Brake, Left, Right, Handbrake, Nitro, LookBack };

class DrivingButton : public Component {
 public:
  DrivingButtonKind kind = DrivingButtonKind::Gas;
  Vector2 center{0.9f, 0.8f};
  float size = 0.18f;
  Color color{1, 1, 1, 1};

  float input = 0;  // read only: 1 while held
  bool pressed() const { return input > 0; }

  // Its square in window pixels for a screen of that size.
  Rect ScreenRect(Vector2 screen) const;
  bool Contains(Vector2 screen, Vector2 point) const;
};

}  // namespace wv
