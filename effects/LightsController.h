#pragma once
// Brake lights: the objects in `Lights` show while the car's brake pedal is
// pressed at all (any input above 0) and hide when it is fully released.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class CarController;

class LightsController : public Component {
 public:
  std::vector<Ref<SceneObject>> Lights;
  Ref<CarController> carController;  // the car among the parents, taken when it starts
  bool isLightOn = false;

  void Start() override;
  void FixedUpdate() override;

 private:
  void show(bool on);
};

}  // namespace wv
