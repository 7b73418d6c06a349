#pragma once

namespace wv {

// Registers the menu scene's component types (main menu, garage, selection,
// settings and dialogs, the screenshot keys, the menu autopilot).
void RegisterMenuTypes();

}  // namespace wv
