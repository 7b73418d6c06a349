#pragma once
// The revive offer after a lost level while a rewarded video is ready: the
// world slows to 0.001 and the sound goes while it is up. Yes plays the video
// (a finished one revives the player through the ad manager); no goes to the
// results. Either way the player's sound setting applies again.
#include "core/Component.h"

namespace wv {

class ReviveMenuManager : public Component {
 public:
  void OnEnable() override;
  void YesRevive();
  void NoRevive();

  // The sound as the player's setting has it (on without a profile).
  static void RestoreSound();
};

}  // namespace wv
