#pragma once

#include <cstdint>

#include "nrbf/NrbfBinding.h"
#include "profile/GameAssembly.h"

namespace wv {

// The owned state of one car; entry i of the profile's CarsList is the car with ID i + 1.
struct PlayerCar {
  int32_t ID = 0;
  int32_t UnlockPrice = 0;   // gold
  int32_t UpgradePrice = 0;  // cash, for the next upgrade
  int32_t UpgradeLevel = 0;
  float Speed = 0;
  float Acceleration = 0;
  float Control = 0;
  float N2O = 0;
  bool isLocked = false;
  bool isFullyUpgraded = false;
};

template <>
struct NrbfRecord<PlayerCar> {
  static constexpr std::string_view className = "PlayerCar";
  static constexpr std::string_view library = kGameAssembly;
  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v("ID", r.ID);
    v("UnlockPrice", r.UnlockPrice);
    v("UpgradePrice", r.UpgradePrice);
    v("UpgradeLevel", r.UpgradeLevel);
    v("Speed", r.Speed);
    v("Acceleration", r.Acceleration);
    v("Control", r.Control);
    v("N2O", r.N2O);
    v("isLocked", r.isLocked);
    v("isFullyUpgraded", r.isFullyUpgraded);
  }
};

}  // namespace wv
