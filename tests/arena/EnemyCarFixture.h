#pragma once
// A small flat yard for the enemy cars: ground, a wall round it, a waypoint
// circuit, the level session and HUD managers, spawn points, and a stand-in
// for the player's car (a box body tagged as the player's, with its ramming
// values and its "PlayerTarget"). Enemy cars are the real templates.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "arena/SAICSmartAICar.h"
#include "core/SceneObject.h"
#include "physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace wv::test {

class EnemyCarTest : public ::testing::Test {
 protected:
  EnemyCarTest();
  ~EnemyCarTest() override;

  // The yard, with `more` extra object entries (each starting with a comma).
  void LoadYard(const std::string& more = "");
  // An enemy car from its template at the pose, settled on its wheels;
  // `setUp` runs on it before it starts.
  SAICSmartAICar* SpawnEnemy(int n, Vector3 position, float yaw, int settleSteps = 40,
                             const std::function<void(SAICSmartAICar&)>& setUp = {});
  // Runs `fn` in every physics step, after the components created before it.
  void EveryStep(std::function<void()> fn);
  // The player stand-in: its body and its target point.
  SceneObject* Player() const { return SceneObject::Find("Player"); }
  Rigidbody* PlayerBody() const;
  void PlacePlayer(Vector3 position, float yaw = 0);
  void Steps(int n) { world.Step(n, 0.02); }
  // Physics steps until `done` holds; false when `seconds` of game time pass first.
  bool RunUntil(const std::function<bool()>& done, float seconds = 10) {
    for (int i = 0; i < int(seconds / 0.02f) + 1; ++i) {
      if (done()) return true;
      Steps(1);
    }
    return done();
  }
  float Now() { return world.engine().time().time; }

  // The session's reserve car templates (a JSON list), for LoadYard.
  std::string reserveTemplates = R"(["EnemyCar1", "EnemyCar2", "EnemyCar3"])";
  TestWorld world;
};

// Runs a function every physics step (tests hold values in place with it).
class StepHook : public Component {
 public:
  std::function<void()> fn;
  void FixedUpdate() override {
    if (fn) fn();
  }
};

}  // namespace wv::test
