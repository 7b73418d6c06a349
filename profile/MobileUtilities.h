#pragma once
#include "core/Application.h"

namespace wv {

struct MobileUtilities {
  // Running as the game rather than inside an editor (always, for this engine).
  static bool IsOnMobile() { return Application::isPlayer(); }
};

}  // namespace wv
