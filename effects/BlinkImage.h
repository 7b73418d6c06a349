#pragma once
// A blinking picture: each time it is enabled it shows `flashingText`, waits
// 0.3 s, hides it, waits 0.3 s, and so on while its object is active.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Image;

class BlinkImage : public Component {
 public:
  Ref<Image> flashingText;

  void OnEnable() override;

 private:
  Routine blink();
  RoutineHandle routine_;
};

}  // namespace wv
