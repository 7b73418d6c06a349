#pragma once
// A closed circuit of waypoints (scene points, in list order) for enemy cars
// to drive round. When it starts, every waypoint moves 8 m along the world's
// -x axis (heights and z stay), so content places them 8 m east of where the
// cars should pass.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SAICWaypointsContainer : public Component {
 public:
  std::vector<Ref<Transform>> waypoints;

  void Start() override;
};

}  // namespace wv
