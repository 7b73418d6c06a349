#pragma once
// A small animation controller: named boolean flags pick a pose (the first
// pose in `poses` whose flag is set) and the target transform blends to that
// pose's local position, rotation and scale over `blendTime` seconds of game
// time. With no flag set it stays where it is.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "math/Quaternion.h"
#include "math/Vector3.h"

namespace wv {

class Transform;

struct AnimatorPose {
  std::string flag;
  Vector3 position;
  Vector3 rotation;  // local Euler angles, degrees
  Vector3 scale{1, 1, 1};
};

class Animator : public Component {
 public:
  std::vector<AnimatorPose> poses;
  float blendTime = 0.2f;
  Ref<Transform> target;  // the transform posed (default: its own)

  void SetBool(std::string_view flag, bool on);
  bool GetBool(std::string_view flag) const;
  // The flag of the pose being shown or blended to, "" for none.
  const std::string& currentPose() const { return current_; }

  void Update() override;

 private:
  std::vector<std::pair<std::string, bool>> flags_;
  std::string current_;
  Vector3 fromPos_, fromScale_{1, 1, 1};
  Quaternion fromRot_;
  float progress_ = 1;
};

}  // namespace wv
