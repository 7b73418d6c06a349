#pragma once
// Default data of one environment, set in the editor.
#include <cstdint>

#include "core/Component.h"

namespace wv {

class PlayerEnvironmentDefaultData : public Component {
 public:
  int32_t ID = 0;
  int32_t UnlockPrice = 0;
  bool isLocked = false;
};

}  // namespace wv
