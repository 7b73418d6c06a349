#include "effects/SinMover.h"

#include <cmath>

#include "core/Time.h"
#include "core/Transform.h"

namespace wv {

void SinMover::Update() {
  _Time += Time::deltaTime();
  // A period of 0 would make no number: the prop holds still.
  float s = _Period != 0 ? std::sin(_Time / _Period) : 0.0f;
  transform()->SetLocalPosition(Vector3(0, s * _Angle, 0));
}

}  // namespace wv
