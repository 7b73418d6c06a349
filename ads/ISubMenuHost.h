#pragma once
// The main menu as the ad manager uses it: it opens dialogs by number (the
// congratulations and no-video dialogs). The main menu controller implements
// it; the ad manager finds it among the loaded scenes' components.
#include "profile/SharedEnums.h"

namespace wv {

class ISubMenuHost {
 public:
  virtual ~ISubMenuHost() = default;
  virtual void showSubMenu(SubMenuNames menuName) = 0;
};

}  // namespace wv
