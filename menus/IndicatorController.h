#pragma once
// A mode indicator that hides itself in scenes opened through the menus
// (the profile's CurrentMode is 1 there).
#include "core/Component.h"

namespace wv {

class IndicatorController : public Component {
 public:
  void Start() override;
};

}  // namespace wv
