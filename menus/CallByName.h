#pragma once
// Calls a method by name on the object of a component that another part of
// the game owns (the room lobby, the level's pause menu), so the menus need
// not know its type.
#include <string_view>
#include <vector>

#include "core/SceneObject.h"
#include "core/Value.h"

namespace wv {

// Calls `method` on the first component of `target` that has it; false when none has.
bool CallByName(SceneObject* target, std::string_view method, const std::vector<Value>& args = {});

}  // namespace wv
