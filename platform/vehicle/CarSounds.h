#pragma once
// The sounds of a car, placed at the car: the engine, whose pitch follows the
// revs and whose volume the throttle; tyre squeal while a tyre slides; and a
// crash for every hard knock, louder the harder it is.
#include <vector>

#include "audio/AudioClip.h"
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class CarController;
class SoundSource;

class CarSounds : public Component {
 public:
  AssetRef<AudioClip> engineClip;
  AssetRef<AudioClip> skidClip;
  std::vector<AssetRef<AudioClip>> crashClips;
  float engineVolume = 0.55f;
  float minEnginePitch = 0.6f;
  float maxEnginePitch = 2.1f;
  float skidVolume = 0.6f;
  float skidSlip = 0.3f;      // slip at which the squeal starts
  float crashVolume = 1;
  float crashSpeed = 4;       // m/s of impact for a crash sound
  float minDistance = 6;      // metres at full volume

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  SoundSource* makeSource(const char* name, const AssetRef<AudioClip>& clip, bool loop);
  Ref<CarController> car_;
  Ref<SoundSource> engine_, skid_, crash_;
  size_t nextCrash_ = 0;
};

}  // namespace wv
