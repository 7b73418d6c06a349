#pragma once
// Groups a scene's brake zones; it has no behaviour of its own.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SAICBrakeZonesContainer : public Component {
 public:
  std::vector<Ref<Transform>> brakeZones;
};

}  // namespace wv
