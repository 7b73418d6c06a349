#pragma once
// The level's start screen: while it is up the world all but stands still
// (time scale 0.0001) and the driving controls are off; it shows the mode's
// objective and a start button. StartGame hands control to the player and
// starts the clock; on level 1 of the levels mode it shows the tutorial.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class OnScreenControls;
class SceneObject;
class Text;

class ReadyToGO : public Component {
 public:
  static inline int count = 0;  // countdown step; 5 when the start screen opens

  std::vector<Ref<SceneObject>> TextArray;  // countdown texts
  Ref<SceneObject> blackImage;
  Ref<OnScreenControls> rcMobileButton;
  Ref<SceneObject> MissionInfo;  // the start screen
  Ref<SceneObject> Tutorial;
  Ref<SceneObject> loading;
  Ref<Text> msgText;
  Ref<Text> levelText;  // the start screen's heading ("LEVEL 3", "FREE RIDE")

  void Start() override;

  void StartGame();
  void readyToGo();
  void Counter();
  void CloseTutorial();

  // The objective for the session's mode (and, in the levels mode, the live level).
  static std::string Objective();
  // The start screen's heading for the session's mode and level.
  static std::string Heading();
};

}  // namespace wv
