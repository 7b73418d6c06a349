#pragma once

#include <string_view>

namespace wv {

// The library name that the save files record for the game's own classes.
inline constexpr std::string_view kGameAssembly =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

}  // namespace wv
