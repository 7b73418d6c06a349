#pragma once
// The arena folder's entry point for the executables.

namespace wv {

// Registers the arena's component types.
void RegisterArenaTypes();

}  // namespace wv
