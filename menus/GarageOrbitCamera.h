#pragma once
// Circles its object (a camera) around a point at a fixed distance and
// height, looking at it, while enabled.
#include "core/Component.h"
#include "math/Vector3.h"

namespace wv {

class GarageOrbitCamera : public Component {
 public:
  Vector3 center;
  float distance = 8;
  float height = 2.5f;
  float degreesPerSecond = 12;
  float angle = 0;  // degrees around the vertical axis

  void OnEnable() override { place(); }
  void Update() override;

 private:
  void place();
};

}  // namespace wv
