#pragma once
// The real arena scene ("WhirlPoolDerby") in a headless world with every
// layer it needs, and helpers to drive a car through it by its inputs. The
// content is the repository's, except that "UIScene" is an empty stand-in (the
// menus are not part of these tests).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/SceneObject.h"
#include "profile/MConstants.h"
#include "support/TestWorld.h"
#include "vehicle/Autopilot.h"
#include "vehicle/CarController.h"

namespace wv::test {

EngineOptions ArenaContent();

class ArenaTest : public ::testing::Test {
 protected:
  ArenaTest();
  ~ArenaTest() override;

  // Loads "WhirlPoolDerby" in the session's mode (free driving unless a test
  // says otherwise) and, unless told not to, starts play past the start screen.
  void LoadArena(bool pressStart = true);
  // Spawns PlayerCarN at the pose (not the player's), externally driven, settled.
  CarController* SpawnCar(int n, Vector3 position, float yaw);
  void Steps(int n) { world.Step(n, 0.02); }
  // One step driving towards `aim` (flat) at `kmh`.
  void DriveTowards(CarController* car, Vector3 aim, float kmh);
  // The driving autopilot reporting into `report`, as free driving runs it; load the arena after.
  Autopilot* DriveAndReport();
  // The session of `mode` and `level` played by the autopilot: the driver (round the
  // stunt area `laps` times outside the levels mode) and the arena's player reporting
  // into `report`; then the arena, at its start screen.
  void Play(MConstants::GAME_MODES mode, int level, int laps);

  Autopilot* driver = nullptr;
  std::FILE* report = nullptr;  // closed with the test

  TestWorld world{ArenaContent()};
};

}  // namespace wv::test
