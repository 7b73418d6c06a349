#pragma once
// The HUD's black curtain: each time it is switched on, its image fades from
// opaque to clear over `duration` seconds of real time, then it switches
// itself off. A vehicle switch replays it by switching it off and on.
#include "core/Component.h"

namespace wv {

class CurtainFade : public Component {
 public:
  float duration = 0.8f;

  void OnEnable() override;
  void Update() override;

 private:
  float started_ = 0;
};

}  // namespace wv
