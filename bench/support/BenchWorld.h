#pragma once
// What the benchmarks that run the game's own scenes share: a quiet engine on
// the repository's content with every module's types, the services a level
// runs on, and a level's reserve cars sent in at once.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/Object.h"
#include "core/Transform.h"

namespace wv {
class LevelsManager;
}

namespace wv::bench {

// An engine on the repository's content with echoed logs off and its data
// folder at `dataDir`; every module's types are registered (once a process).
std::unique_ptr<Engine> MakeEngine(bool headless, const std::string& dataDir = "/tmp/wreckvale-bench");

// The services a level runs on: input, physics, navigation, the renderer (a
// real window unless headless; no vsync, to measure the work and not the
// display's refresh), audio on its null output, and the UI. False when a
// window was asked for and none opened.
bool InstallArenaServices(Engine& engine, bool window);

// Sends every reserve car of the session in at once: the k-th at spawn point
// (k * stride) % count of `points`, `lift` metres up.
void SendInReserves(LevelsManager& levels, const std::vector<Ref<Transform>>& points, size_t stride, float lift);

}  // namespace wv::bench
