#pragma once

#include <cstdint>

#include "nrbf/NrbfBinding.h"
#include "profile/GameAssembly.h"

namespace wv {

// Lock state and price of one environment; entry i of envioronmentList has ID i + 1.
struct PlayerEnvironment {
  int32_t ID = 0;
  int32_t UnlockPrice = 0;  // gold
  bool isLocked = false;
};

template <>
struct NrbfRecord<PlayerEnvironment> {
  static constexpr std::string_view className = "PlayerEnvironment";
  static constexpr std::string_view library = kGameAssembly;
  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v("ID", r.ID);
    v("UnlockPrice", r.UnlockPrice);
    v("isLocked", r.isLocked);
  }
};

}  // namespace wv
