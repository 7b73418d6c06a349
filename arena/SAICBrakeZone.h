#pragma once
// A trigger volume inside which enemy cars slow to `targetSpeed` (on their
// `speed` scale, body speed x 3). The cars react to it entering and leaving.
#include "core/Component.h"

namespace wv {

class SAICBrakeZone : public Component {
 public:
  float targetSpeed = 50;
};

}  // namespace wv
