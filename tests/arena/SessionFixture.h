#pragma once
// A small level session in a headless world: a flat ground, one level with
// its start pose and spawn points, the session's managers (LevelsManager,
// Timer, PlayerCarSpawner, the pool with health packs, missiles, explosions
// and missile packs), the HUD manager with its results, revive and pause
// screens, and optionally the profile store and the ad manager with house
// adverts that load at once. No enemy cars: tests
// count kills and queue reserve cars themselves, so the rules are seen apart
// from any driving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/GameOverMenuManager.h"
#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/PlayerCarSpawner.h"
#include "arena/Timer.h"
#include "math/Vector3.h"
#include "profile/PlayerDataSerializeable.h"
#include "support/TestWorld.h"
#include "vehicle/CarController.h"

namespace wv::test {

struct SessionOptions {
  std::vector<Vector3> spawnPoints{{0, 0.6f, 30}, {30, 0.6f, 0}, {-30, 0.6f, 0}, {0, 0.6f, -30}};
  bool timed = false, survival = false;
  float time = 100;    // the level's time limit / par
  int levels = 16;     // levels in the session (all alike)
  int level = 1;       // the session's level number
  bool profile = true; // a profile store
  bool ads = false;    // the ad manager, with a rewarded video ready
  int reserves = 0;    // reserve cars (plain inactive objects) queued at start
};

class SessionTest : public ::testing::Test {
 protected:
  SessionTest();
  // The content: the repository's, with the session's scene as the arena and an empty "UIScene".
  static EngineOptions Content();
  ~SessionTest() override;

  // Writes the session's scene as the arena ("WhirlPoolDerby", so a retry or
  // the next level loads it again), loads it and runs its first frame; the
  // clock runs from here.
  void Boot(SessionOptions options = {});
  void Seconds(double s) { world.Step(static_cast<int>(s * 50 + 0.5), 0.02); }

  HudMenuManager* hud() const { return HudMenuManager::instance; }
  LevelsManager* levels() const { return LevelsManager::instance; }
  Timer* timer() const { return Timer::Instance; }
  CarController* car() const;
  GameOverMenuManager* results() const;
  bool shown(const std::string& path) const;
  PlayerDataSerializeable& profile() const;
  // The analytics events sent so far: "name params-as-JSON".
  std::vector<std::string> Sent();
  // The reserve cars the session was booted with.
  SceneObject* reserve(int i) const;

  TestWorld world{Content()};
  SessionOptions options;
  // More object entries for the next Boot's scene, each starting with a comma.
  std::string extraObjects;
  std::string contentDir_;
};

}  // namespace wv::test
