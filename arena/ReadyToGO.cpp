/*
 * Holds the game at the start of a session and releases it in one chain: Start slows time and
 * takes the controls away, StartGame restores the time scale, and readyToGo leads to Counter,
 * which gives the controls back. Multiplayer runs the whole chain straight from Start, without
 * showing the mission panel.
 */
#include "arena/ReadyToGO.h"

#include <algorithm>

#include "arena/Level.h"
#include "arena/LevelsManager.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "profile/MConstants.h"
#include "ui/Text.h"
#include "vehicle/OnScreenControls.h"

namespace wv {

namespace {
using Mode = MConstants::GAME_MODES;
void Show(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* obj = o.get()) obj->SetActive(on);
}
}  // namespace

std::string ReadyToGO::Objective() {
  switch (MConstants::CurrentGameMode) {
    case Mode::FREE: return "Perform Different Stunts To Enjoy.";
    case Mode::TRICKS: return "Perform Different Tricks To Get Cash.";
    case Mode::MULTI_PLAYER: return "";
    case Mode::LEVEL: break;
  }
  // A derby level says what wins it; a course level keeps the checkpoint objective.
  LevelsManager* levels = LevelsManager::instance;
  // A missing level or an empty missionText falls through to the checkpoint line.
  if (Level* l = levels ? levels->CurrentLevel() : nullptr; l && !l->missionText.empty()) return l->missionText;
  return "Collect All Checkpoints To Complete Level.";
}

std::string ReadyToGO::Heading() {
  switch (MConstants::CurrentGameMode) {
    case Mode::FREE: return "FREE RIDE";
    case Mode::TRICKS: return "TRICKS";
    case Mode::MULTI_PLAYER: return "ONLINE";
    case Mode::LEVEL: break;
  }
  // Numbers outside the range are pulled in for display only: 0 reads "LEVEL 1".
  return "LEVEL " + std::to_string(std::clamp(MConstants::CurrentLevelNumber, 1, MConstants::MaxLevelNumbers));
}

void ReadyToGO::Start() {
  // Counter does nothing below 4, so this must be set before StartGame runs or the controls would
  // stay off.
  count = 5;
  MConstants::isTimeStart = false;
  Time::SetTimeScale(0.0001f);
  if (OnScreenControls* controls = rcMobileButton.get()) {
    controls->DisableControls();
    controls->SetEnabled(false);
  }
  Show(loading, true);
  if (MConstants::CurrentGameMode == Mode::MULTI_PLAYER) {
    StartGame();
    return;
  }
  if (Text* t = msgText.get()) t->SetText(Objective());
  if (Text* t = levelText.get()) t->SetText(Heading());
  Show(MissionInfo, true);
  Show(loading, false);
}

void ReadyToGO::StartGame() {
  Show(MissionInfo, false);
  Time::SetTimeScale(1);
  // Multiplayer leaves isTimeStart false and the loading panel up at this point.
  if (MConstants::CurrentGameMode != Mode::MULTI_PLAYER) {
    MConstants::isTimeStart = true;
    Show(loading, false);
  }
  readyToGo();
  // The tutorial belongs to the first level of the levels mode only.
  if (MConstants::CurrentGameMode == Mode::LEVEL && MConstants::CurrentLevelNumber == 1 && Tutorial) {
    Show(Tutorial, true);
    // The time scale is already 1 here, so the 12 s pass at normal speed.
    Invoke("CloseTutorial", 12);
  }
}

void ReadyToGO::readyToGo() {
  Show(blackImage, true);
  Counter();
}

void ReadyToGO::Counter() {
  // The 5 set in Start passes this test, so the controls return within the StartGame call itself.
  if (count < 4) return;
  for (const Ref<SceneObject>& text : TextArray) Show(text, false);
  if (OnScreenControls* controls = rcMobileButton.get()) {
    controls->SetEnabled(true);
    controls->EnableControls();
  }
  Show(blackImage, false);
}

void ReadyToGO::CloseTutorial() { Show(Tutorial, false); }

}  // namespace wv
