#pragma once
// The autopilot's player in the arena. It taps START on the start screen; in
// the levels mode it then hunts the enemy cars with the driving autopilot
// (ramming the nearest one it can reach, or driving for a health pack while
// the car is badly hurt), takes a revive when one is offered, and reports:
//   autopilot: level N start: enemies E
//   autopilot: kill K/E                   (each kill)
//   autopilot: health H                   (each change of the player's health)
//   autopilot: result WON|LOST stars S gold +G cash +C xp +X
// After the results it goes back to the menus (GARAGE) when it came from
// them, or quits with status 0; status 1 only when it could not act (no start
// button, no car, no result in time). In free driving and tricks it only
// starts the level; the driving autopilot does the rest.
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

  Ref<Autopilot> driver_;
  std::string scene_;
  bool playing_ = false, reported_ = false, finished_ = false;
  int kills_ = 0;
  float health_ = -1;
  std::string result_;
  float nextPick_ = 0;
};

}  // namespace wv
