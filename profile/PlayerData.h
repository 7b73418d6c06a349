#pragma once
// The default data a new profile is built from: starting balances, the number of
// levels, and the cars and environments in ID order.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "profile/DataContainerCar.h"
#include "profile/PlayerEnvironmentDefaultData.h"

namespace wv {

class PlayerData : public Component {
 public:
  int32_t PlayerGold = 100;
  int32_t PlayerCash = 100;
  int32_t CurrentPlayerLevel = 1;  // nothing reads it
  int32_t CurrentMode = 1;         // nothing reads it
  int32_t TotalLevels = 15;
  std::vector<Ref<DataContainerCar>> CarsList;
  std::vector<Ref<PlayerEnvironmentDefaultData>> envioronmentList;
};

}  // namespace wv
