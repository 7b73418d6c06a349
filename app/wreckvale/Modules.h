#pragma once
// Wires the engine's platform services and every module's component types into
// a new engine, in dependency order.
#include "core/Engine.h"

namespace wv::app {

struct RunOptions {
  bool headless = false;
  bool autopilot = false;
  int width = 1280, height = 720;  // the window
};

void RegisterModules();
void InstallServices(Engine& engine, const RunOptions& options);
// With --autopilot: the menu walker and the driver of the player's car, on objects
// that survive scene loads.
void StartAutopilot();

}  // namespace wv::app
