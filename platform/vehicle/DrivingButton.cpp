#include "vehicle/DrivingButton.h"

namespace wv {

Rect DrivingButton::ScreenRect(Vector2 screen) const {
  float side = size * screen.y;
  return {center.x * screen.x - side * 0.5f, center.y * screen.y - side * 0.5f, side, side};
}

bool DrivingButton::Contains(Vector2 screen, Vector2 point) const {
  // Round buttons: a press counts inside the circle of the square.
  Rect r = ScreenRect(screen);
  Vector2 d = point - r.center();
  float radius = r.width * 0.5f;
  return d.x * d.x + d.y * d.y <= radius * radius;
}

}  // namespace wv
