/*
 * Start makes a child sound source for each kind of sound that has clips, with the engine and
 * squeal loops already playing at zero volume, and Update then sets their pitch and volume from
 * the car's state. Knocks go a separate way, as one-shots on a source with no clip of its own.
 * Where a source was not made its reference stays empty, and the code that uses it skips it.
 */
#include "vehicle/CarSounds.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundSource.h"
#include "core/SceneObject.h"
#include "math/Mathf.h"
#include "physics/Collision.h"
#include "physics/WheelCollider.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleWheel.h"

namespace wv {

SoundSource* CarSounds::makeSource(const char* name, const AssetRef<AudioClip>& clip, bool loop) {
  SceneObject* o = SceneObject::Create(name, transform());
  auto* s = o->AddComponent<SoundSource>();
  s->playOnAwake = false;
  s->loop = loop;
  s->spatialBlend = 1;
  s->minDistance = minDistance;
  s->clip = clip;
  return s;
}

void CarSounds::Start() {
  car_ = GetComponent<CarController>();
  if (engineClip) {
    engine_ = makeSource("EngineSound", engineClip, true);
    engine_->volume = 0;
    engine_->Play();
  }
  if (skidClip) {
    skid_ = makeSource("SkidSound", skidClip, true);
    skid_->volume = 0;
    skid_->Play();
  }
  if (!crashClips.empty()) crash_ = makeSource("CrashSound", AssetRef<AudioClip>(), false);
}

void CarSounds::Update() {
  CarController* car = car_.get();
  if (!car) return;
  if (SoundSource* e = engine_.get()) {
    // With a 7000 rpm limit, 3500 rpm gives 0.5 and a default pitch of 1.35; the floor of 1 keeps
    // the range from being empty.
    float revs = car->engineRunning ? Mathf::InverseLerp(0, std::max(1.0f, car->maxEngineRPM), car->engineRPM) : 0;
    e->pitch = Mathf::Lerp(minEnginePitch, maxEnginePitch, revs);
    // In reverse the brake pedal is what drives the car, so it counts as load only then.
    float load = std::max(car->gasInput, car->brakeInput * (car->direction < 0 ? 1.0f : 0.0f));
    e->volume = car->engineRunning ? engineVolume * (0.45f + 0.55f * load) : 0.0f;
  }
  if (SoundSource* s = skid_.get()) {
    float slide = 0;
    for (VehicleWheel* w : car->wheels()) {
      WheelHit hit;
      if (w->wheelCollider() && w->wheelCollider()->GetGroundHit(hit))
        slide = std::max({slide, std::fabs(hit.sidewaysSlip), std::fabs(hit.forwardSlip)});
    }
    // By default the squeal starts at slip 0.3 and is full at 0.9, so 0.6 gives half.
    float loud = car->speed() > 8 ? Mathf::InverseLerp(skidSlip, skidSlip * 3, slide) : 0.0f;
    s->volume = skidVolume * loud;
    s->pitch = 0.9f + 0.2f * loud;
  }
}

void CarSounds::OnCollisionEnter(const Collision& collision) {
  SoundSource* s = crash_.get();
  if (!s || crashClips.empty()) return;
  float impact = collision.relativeVelocity.magnitude();
  if (impact < crashSpeed) return;
  const AssetRef<AudioClip>& clip = crashClips[nextCrash_++ % crashClips.size()];
  // Full volume comes at four times crashSpeed, so a knock just at the threshold plays at a
  // quarter.
  s->PlayOneShot(clip, crashVolume * Mathf::Clamp01(impact / (crashSpeed * 4)));
}

}  // namespace wv
