#pragma once

namespace wv {

// Registers the host/client match types: the session manager, the lobby
// player and the car's networked part with their commands and calls, the
// matchmaking menus, the loading overlay and the matchmaking autopilot.
void RegisterNetMatchTypes();

}  // namespace wv
