#include "effects/SwingingProp.h"

#include <cmath>

#include "core/Time.h"

namespace wv {

float SwingingProp::Advance() {
  _Time += Time::deltaTime();
  // A period of 0 would make no number: the prop holds still.
  float s = _Period != 0 ? std::sin(_Time / _Period) : 0.0f;
  return s * _Angle;
}

}  // namespace wv
