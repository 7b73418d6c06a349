#pragma once
// The in-game pause menu: while it is up the sound is off and (outside
// multiplayer) the world slows to 0.001; it shows the pause advert. Resume
// goes back to the time scale the game had before the pause, Continue leaves
// for the garage, Retry plays the level again.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class SceneObject;

class PauseMenuManager : public Component {
 public:
  Ref<SceneObject> restartBtn;

  void OnEnable() override;
  void Resume();
  void Continue();
  void Retry();

 private:
  float resumeScale_ = 1;
};

}  // namespace wv
