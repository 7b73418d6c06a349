#pragma once
// Wires the engine's platform services and every module's component types into
// a new engine, in dependency order.
#include <string>

#include "core/Engine.h"

namespace wv::app {

struct RunOptions {
  bool headless = false;
  bool autopilot = false;
  int width = 1280, height = 720;  // the window
  std::string walk;                 // --walk: the menu autopilot's walk ("" = "menus")
  int level = 0;                    // --level N: straight into level N (0: not asked)
  std::string mode;                 // --mode FREE|TRICKS|LEVEL ("" = not asked)
};

void RegisterModules();
void InstallServices(Engine& engine, const RunOptions& options);
// With --autopilot: the driver of the player's car (it survives scene loads) and,
// from the menu scene, the menu walker. Started in the arena in free driving or
// tricks it drives the stunt area: round and round while `drivesOn` (the run
// ends by --seconds), else once round and it quits.
void StartAutopilot(const std::string& startScene, const std::string& walk = "", bool drivesOn = false);
// --mode and --level: the session record as mode and level selection would
// leave it. Returns "" or why the values cannot be used (exit status 2).
std::string CheckSessionOptions(const RunOptions& options);
void SetUpSession(const RunOptions& options);
// After the arena has loaded for --level or --mode: the profile store (so the
// level's results are paid and saved, and a best air time kept), with the
// level selected as level selection would select it.
void StartLevelSession(const RunOptions& options);
// The walks --walk accepts, and a comma-separated list of them for messages.
bool IsAutopilotWalk(const std::string& walk);
std::string AutopilotWalks();

}  // namespace wv::app
