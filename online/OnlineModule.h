#pragma once

namespace wv {

// Registers the room lobby's component types (lobby, rows, popups, chat,
// friends, the room match in the arena, the rooms autopilot).
void RegisterOnlineTypes();

}  // namespace wv
