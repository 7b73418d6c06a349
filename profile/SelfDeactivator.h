#pragma once
// Switches an effect off a while after it is enabled, returning it to the
// object pool when it came from there.
#include "core/Component.h"

namespace wv {

class SelfDeactivator : public Component {
 public:
  float timeToDecative = 0;  // game seconds
  bool isDeactiveByPooling = false;

  void OnEnable() override;
  // A pending switch-off belongs to the enabling it followed.
  void OnDisable() override;
  void DeactiveSelf();
};

}  // namespace wv
