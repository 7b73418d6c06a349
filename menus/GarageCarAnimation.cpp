/*
 * Works out the pose each frame from the time since Play: an eased slide to the stage, then a
 * steady turn that starts from restYaw so the heading does not jump between the two.
 */
#include "menus/GarageCarAnimation.h"

#include "core/Time.h"
#include "core/Transform.h"
#include "math/Mathf.h"
#include "math/Quaternion.h"

namespace wv {

void GarageCarAnimation::Play() {
  playing_ = true;
  elapsed_ = 0;
  yaw_ = restYaw;
  Update();
}

void GarageCarAnimation::Stop() { playing_ = false; }

void GarageCarAnimation::Update() {
  if (!playing_) return;
  Transform* t = transform();
  if (elapsed_ < driveInSeconds) {
    float k = driveInSeconds > 0 ? Mathf::Clamp01(elapsed_ / driveInSeconds) : 1;
    // Cubic ease-out: halfway through, k = 0.5 gives 0.875, so an eighth of entryOffset is left to
    // travel.
    float eased = 1 - (1 - k) * (1 - k) * (1 - k);
    t->SetPosition(stagePosition + entryOffset * (1 - eased));
    // Nose first while it rolls in, turning to its resting heading as it stops.
    Vector3 travel = entryOffset * -1.0f;
    float travelYaw = travel.sqrMagnitude() > 0 ? Mathf::Atan2(travel.x, travel.z) * Mathf::Rad2Deg : restYaw;
    t->SetRotation(Quaternion::Euler(0, Mathf::LerpAngle(travelYaw, restYaw, eased), 0));
  } else {
    t->SetPosition(stagePosition);
    yaw_ += spinDegreesPerSecond * Time::deltaTime();
    t->SetRotation(Quaternion::Euler(0, yaw_, 0));
  }
  elapsed_ += Time::deltaTime();
}

}  // namespace wv
