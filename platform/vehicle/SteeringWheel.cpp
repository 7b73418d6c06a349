/*
 * Track turns a frame's pointers into the wheel's angle, and input() scales that to the steering
 * value. The first pointer found inside the circle owns the wheel until its id is missing from the
 * list, even if it strays outside. The wheel turns by the change since lastPointerAngle_, so it
 * does not jump when grabbed.
 */
#include "vehicle/SteeringWheel.h"

#include <cmath>

#include "math/Mathf.h"

namespace wv {

namespace {
// Screen y runs down, so atan2(dx, -dy) grows clockwise from 12 o'clock.
float PointerAngle(Vector2 centre, Vector2 p) { return std::atan2(p.x - centre.x, centre.y - p.y) * Mathf::Rad2Deg; }
}  // namespace

float SteeringWheel::input() const { return maxAngle > 0 ? Mathf::Clamp(angle / maxAngle, -1.0f, 1.0f) : 0.0f; }

void SteeringWheel::Track(const Pointer* pointers, size_t count, Vector2 screen, float dt) {
  Vector2 c = ScreenCenter(screen);
  float r = ScreenRadius(screen);
  const Pointer* mine = nullptr;
  for (size_t i = 0; i < count && !mine; ++i)
    if (pointers[i].id == finger_) mine = &pointers[i];
  if (!mine && finger_ != kNone) finger_ = kNone;  // lifted
  if (!mine) {
    // A new finger on the wheel grabs it where it lands.
    for (size_t i = 0; i < count; ++i) {
      Vector2 d = pointers[i].position - c;
      if (d.x * d.x + d.y * d.y <= r * r) {
        mine = &pointers[i];
        finger_ = mine->id;
        lastPointerAngle_ = PointerAngle(c, mine->position);
        break;
      }
    }
  }
  if (mine) {
    float a = PointerAngle(c, mine->position);
    // The short way round matters at 6 o'clock, where the pointer's angle flips sign: from 179 to
    // -179 is a turn of 2 degrees, not -358.
    angle = Mathf::Clamp(angle + Mathf::DeltaAngle(lastPointerAngle_, a), -maxAngle, maxAngle);
    lastPointerAngle_ = a;
  } else {
    angle = Mathf::MoveTowards(angle, 0, returnRate * dt);
  }
}

void SteeringWheel::Release() {
  finger_ = kNone;
  // Centres at once, whereas a lifted finger lets Track ease the wheel back.
  angle = 0;
}

}  // namespace wv
