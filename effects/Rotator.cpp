#include "effects/Rotator.h"

#include <cmath>

#include "core/Time.h"
#include "core/Transform.h"
#include "math/Quaternion.h"

namespace wv {

void Rotator::Update() {
  _Time += Time::deltaTime();
  // A period of 0 would make no number: the prop holds still.
  float s = _Period != 0 ? std::sin(_Time / _Period) : 0.0f;
  transform()->SetLocalRotation(Quaternion::Euler(0, 0, s * _Angle));
}

}  // namespace wv
