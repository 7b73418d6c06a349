#pragma once
// The autopilot's player in the arena. It taps START on the start screen; in
// the levels mode it then hunts the enemy cars with the driving autopilot
// (ramming the nearest one it can reach, or driving for a health pack while
// the car is badly hurt), takes a revive when one is offered, and reports:
//   autopilot: level N start: enemies E
//   autopilot: kill K/E                   (each kill)
//   autopilot: health H                   (each change of the player's health)
//   autopilot: result WON|LOST stars S gold +G cash +C xp +X
//   autopilot: missile fired              (each missile the HUD launches)
//   autopilot: missile hit TARGET         (each of the player's missiles that strikes something)
// With missiles left it fires one (Space, as a player would) when the
// launcher's sweep finds a live enemy car in clear view close enough to the
// nose for a missile to turn onto it, at most every 1.5 s; with none left it
// drives for a nearby missile pack.
// On a course level (checkpoints or a race) it drives the level's route to
// the finish instead of hunting, and reports
//   autopilot: checkpoint K/N             (each checkpoint passed)
//   autopilot: lap K/N                    (each lap completed)
// After the results it goes back to the menus (GARAGE) when it came from
// them, or quits with status 0; status 1 only when it could not act (no start
// button, no car, no result in time). In free driving and tricks it starts
// the level and the driving autopilot does the rest. In every mode it reports
//   autopilot: air time T s best B s      (each timed jump; seconds)
//   autopilot: trick NAME                 (each trick named, in tricks mode)
#include <cstdio>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace wv {

class Autopilot;
class Transform;

class LevelAutopilot : public Component {
 public:
  bool quitAfterResults = true;  // false when the menu walk takes over again
  float maxLevelSeconds = 1200;  // game seconds a level may take before it gives up
  std::FILE* out = stdout;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  bool finished() const { return finished_; }
  const std::string& lastResult() const { return result_; }

 private:
  Routine Play();
  Routine Leave();
  Routine Click(std::string path);
  bool visible(const std::string& path) const;
  void say(const std::string& line) const;
  void stop(int status, const std::string& why);
  Transform* pickTarget();
  void watch();
  void watchStunts();
  void watchCourse();
  bool startCourse();
  void aim();
  bool clearShot() const;

  Ref<Autopilot> driver_;
  std::string scene_;
  bool playing_ = false, reported_ = false, finished_ = false;
  int kills_ = 0;
  float health_ = -1;
  std::string result_;
  float nextPick_ = 0;
  // What has been reported of jumps, tricks and the course.
  Ref<Component> hooks_;
  int jumps_ = 0, tricks_ = 0, checkpoints_ = 0, laps_ = 0;
  float bestAir_ = 0;
  bool course_ = false;
  float routeRadius_ = -1;  // the driver's own waypoint radius, before a race narrowed it
  int missiles_ = -1;       // the HUD's stock as last seen
  float nextShot_ = 0;      // game time before which it neither looks for a shot nor fires
  bool fireHeld_ = false;   // the fire key is down this frame
  int impactListener_ = 0;
};

}  // namespace wv
