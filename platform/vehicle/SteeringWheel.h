#pragma once
// The on-screen steering wheel (a child of the OnScreenControls object): a
// finger that grabs it turns it about its centre; let go, it springs back.
// Its turn over maxAngle is the steering input, -1 (left) .. 1 (right).
#include "core/Component.h"
#include "math/Vector2.h"
#include "render/Sprite.h"

namespace wv {

class SteeringWheel : public Component {
 public:
  Vector2 center{0.17f, 0.74f};  // shares of the screen's width and height from the top-left
  float radius = 0.2f;           // share of the screen's height
  float maxAngle = 180;          // degrees of turn for full steering
  float returnRate = 540;        // degrees per second back to the centre when let go

  float angle = 0;  // read only: degrees, positive clockwise (right)
  float input() const;
  bool held() const { return finger_ != kNone; }

  Vector2 ScreenCenter(Vector2 screen) const { return {center.x * screen.x, center.y * screen.y}; }
  float ScreenRadius(Vector2 screen) const { return radius * screen.y; }

  // One frame of pointers (id, position); returns after turning or springing back.
  struct Pointer {
    int id;
    Vector2 position;
  };
  void Track(const Pointer* pointers, size_t count, Vector2 screen, float dt);
  void Release();

 private:
  static constexpr int kNone = -1000;
  int finger_ = kNone;
  float lastPointerAngle_ = 0;
};

}  // namespace wv
