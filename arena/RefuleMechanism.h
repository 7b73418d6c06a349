#pragma once
// The refuel pause of free driving and tricks: the HUD shows this panel every
// five minutes while a placement advert is ready. Opening it freezes the game
// (time scale 0); 3 s of real time later the advert plays (when the ad
// manager is still there), time runs again and the panel closes.
#include "core/Component.h"
#include "core/Routine.h"

namespace wv {

class RefuleMechanism : public Component {
 public:
  float m_LastRealTime = 0;  // not read

  void OnEnable() override;

  Routine WaitForRealTime(float delay);
  void showAd();
};

}  // namespace wv
