/*
 * Blends a transform towards the first pose whose flag is set, from a start captured when the
 * chosen pose changes.
 */
#include "tween/Animator.h"

#include <algorithm>

#include "core/Time.h"
#include "core/Transform.h"
#include "math/Quaternion.h"

namespace wv {

void Animator::SetBool(std::string_view flag, bool on) {
  for (auto& f : flags_)
    if (f.first == flag) {
      f.second = on;
      return;
    }
  flags_.emplace_back(std::string(flag), on);
}

bool Animator::GetBool(std::string_view flag) const {
  for (auto& f : flags_)
    if (f.first == flag) return f.second;
  return false;
}

void Animator::Update() {
  Transform* t = target ? target.get() : transform();
  const AnimatorPose* pose = nullptr;
  for (auto& p : poses)
    if (GetBool(p.flag)) {
      pose = &p;
      break;
    }
  // current_ and progress_ are kept, so raising the same flag again resumes its blend.
  if (!pose) return;
  if (pose->flag != current_) {
    current_ = pose->flag;
    // Starting from the present transform avoids a jump when a blend is interrupted.
    fromPos_ = t->localPosition();
    fromRot_ = t->localRotation();
    fromScale_ = t->localScale();
    progress_ = 0;
  }
  // A finished blend stops writing to the transform.
  if (progress_ >= 1) return;
  // With blendTime 0.2, a 0.05 second frame adds 0.25; zero or less snaps at once.
  progress_ = blendTime > 0 ? std::min(1.0f, progress_ + Time::deltaTime() / blendTime) : 1.0f;
  t->SetLocalPosition(Vector3::Lerp(fromPos_, pose->position, progress_));
  t->SetLocalRotation(Quaternion::Slerp(fromRot_, Quaternion::Euler(pose->rotation), progress_));
  t->SetLocalScale(Vector3::Lerp(fromScale_, pose->scale, progress_));
}

}  // namespace wv
