/*
 * Adds up game time in physics steps and turns it into a label, a level result and a star rating.
 * FixedUpdate picks one of three clocks from the game mode and level: a single-player countdown
 * that ends the level, a multiplayer countdown that only raises the time-over flag, or a plain
 * count up.
 */
#include "arena/Timer.h"

#include <cmath>
#include <cstdio>

#include "arena/HudMenuManager.h"
#include "arena/Level.h"
#include "arena/LevelsManager.h"
#include "core/Time.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "ui/Text.h"

namespace wv {

void Timer::Awake() { Instance = this; }

void Timer::Start() { MConstants::isTimeOver = false; }

void Timer::OnDestroy() {
  // A timer created later may already have taken Instance, so only the current holder clears it.
  if (Instance == this) Instance = nullptr;
}

Level* Timer::level() const {
  LevelsManager* levels = LevelsManager::instance;
  return levels ? levels->CurrentLevel() : nullptr;
}

std::string Timer::Label(float seconds) {
  // The negated comparison also turns NaN into 0, which a plain test for negative values would let
  // through.
  if (!(seconds > 0)) seconds = 0;
  // The casts drop fractions: 125.7 gives 2 and 5, shown as "02 : 05".
  long minutes = static_cast<long>(seconds / 60);
  long rest = static_cast<long>(std::fmod(seconds, 60.0f));
  char text[48];
  std::snprintf(text, sizeof text, "%02ld : %02ld", minutes, rest);
  return text;
}

void Timer::FixedUpdate() {
  LevelsManager* levels = LevelsManager::instance;
  if (!levels || MConstants::isGameOver || !MConstants::isTimeStart) return;
  // A wreck or a revive offer holds the clock: the level's outcome is being settled.
  if (HudMenuManager* hud = HudMenuManager::instance; hud && hud->decided()) return;
  time += Time::deltaTime();
  using Mode = MConstants::GAME_MODES;
  Level* l = level();
  Level* online = levels->multiPlayer.get();
  if (l && l->isTimedMission && MConstants::CurrentGameMode == Mode::LEVEL) {
    tempTime = l->time - time;
    if (tempTime <= 0) {
      tempTime = 0;
      // The time-out ends the level once; resetTime (a revive) arms it again.
      if (!timedOut_) {
        timedOut_ = true;
        if (l->isSurvivalMission) {
          MConstants::isPlayerWin = true;
        } else {
          MConstants::isPlayerWin = false;
          MConstants::isTimeOver = true;
        }
        // The flags are set before this call, so GameOver runs with the outcome already in place.
        if (HudMenuManager* hud = HudMenuManager::instance) hud->GameOver();
      }
    }
  } else if (online && online->isTimedMission && MConstants::CurrentGameMode == Mode::MULTI_PLAYER) {
    tempTime = online->time - time;
    if (tempTime <= 0) {
      tempTime = 0;
      MConstants::isTimeOver = true;
    }
  } else {
    tempTime = time;
  }
  if (Text* label = timerLabel.get()) label->SetText(Label(tempTime));
}

void Timer::resetTime() {
  MConstants::isTimeOver = false;
  // The time goes back to 0 together with the latch; left past the limit, it would end the level
  // again on the next counted step.
  time = 0;
  timedOut_ = false;
}

int Timer::getStars() {
  Level* l = level();
  if (!l) return 1;
  if (l->isSurvivalMission) {
    HudMenuManager* hud = HudMenuManager::instance;
    float kept = hud && hud->MAX_HEALTH > 0 ? hud->currentHealth / hud->MAX_HEALTH : 0;
    if (kept >= 0.5f) return 3;
    if (kept >= 0.25f) return 2;
    return 1;
  }
  if (!(l->time > 0)) return 1;
  // With a 60 s limit, 40 s used leaves 33.3 percent (3 stars) and 48 s leaves 20 (2 stars).
  float s = (l->time - time) / l->time * 100;
  if (s >= 30) return 3;
  if (s >= 15) return 2;
  return 1;
}

std::string Timer::getTime() {
  PlayerDataController* store = PlayerDataController::Instance;
  if (!store) return "00:00";
  float& best = store->playerData.BestTime;
  if (best < time) best = time;
  return Label(best);
}

}  // namespace wv
