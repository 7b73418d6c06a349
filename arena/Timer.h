#pragma once
// The level clock: counts game time while the level runs, shows it (the time
// left on a timed level), ends a timed level when its limit runs out (a win
// on a survival level, a loss otherwise) and rates an attempt with stars.
// The time-out ends the level once: it stays latched until resetTime (a
// revive) starts the clock again.
#include <string>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Level;
class Text;

class Timer : public Component {
 public:
  static inline Timer* Instance = nullptr;

  Ref<Text> timerLabel;
  float time = 0;      // seconds of game time in this attempt
  float tempTime = 0;  // the value shown

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void FixedUpdate() override;

  void resetTime();
  // 1 to 3. A timed or par-timed level: 3 when at least 30% of its time is
  // left, 2 from 15%, else 1. A survival level, whose clock always runs out,
  // rates the health the player kept: 3 from half of it, 2 from a quarter.
  int getStars();
  // The longest time of any attempt ("00:00" without a profile).
  std::string getTime();

  // "{minutes:00} : {seconds:00}" (whole minutes and seconds, at least two digits each).
  static std::string Label(float seconds);

 private:
  Level* level() const;
  bool timedOut_ = false;
};

}  // namespace wv
