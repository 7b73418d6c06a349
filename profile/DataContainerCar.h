#pragma once
// Default data of one car, set in the editor: what a new profile's car record starts as.
#include <cstdint>

#include "core/Component.h"

namespace wv {

class DataContainerCar : public Component {
 public:
  int32_t ID = 0;
  int32_t UnlockPrice = 0;
  int32_t UpgradePrice = 0;
  int32_t UpgradeLevel = 0;
  float Speed = 0;
  float Acceleration = 0;
  float Control = 0;
  float N2O = 0;
  bool isLocked = false;
  bool isFullyUpgraded = false;
};

}  // namespace wv
