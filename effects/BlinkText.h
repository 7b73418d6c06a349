#pragma once
// A blinking text: each time it is enabled it shows `flashingText`, waits
// 0.3 s, hides it, waits 0.3 s, and so on while its object is active.
#include "core/Object.h"
#include "effects/Blinker.h"

namespace wv {

class Text;

class BlinkText : public Blinker {
 public:
  Ref<Text> flashingText;

 protected:
  Component* blinking() const override;
};

}  // namespace wv
