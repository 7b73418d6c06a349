#pragma once
// The garage's show of one car model: Play drives it in from the side onto
// the turntable (easing to a stop) and then turns it slowly on the spot;
// Stop freezes it where it is (before the model drives away).
#include "core/Component.h"
#include "math/Vector3.h"

namespace wv {

class GarageCarAnimation : public Component {
 public:
  Vector3 stagePosition;             // where the car stands on the turntable
  Vector3 entryOffset{-9, 0, 0};     // where the drive-in starts, from the stage
  float driveInSeconds = 0.7f;
  float spinDegreesPerSecond = 18;
  float restYaw = 215;               // the heading it stops at

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }

  void Update() override;

 private:
  bool playing_ = false;
  float elapsed_ = 0;
  float yaw_ = 0;
};

}  // namespace wv
