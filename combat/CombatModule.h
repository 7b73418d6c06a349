#pragma once
// The combat folder's entry point for the executables.

namespace wv {

// Registers the combat components.
void RegisterCombatTypes();

}  // namespace wv
