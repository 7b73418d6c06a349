#pragma once
// Shows a component, waits 0.3 s, hides it, waits 0.3 s, and so on while the
// blinker's object is active, from the start each time it is enabled.
// BlinkText and BlinkImage name what blinks.
#include "core/Component.h"

namespace wv {

class Blinker : public Component {
 public:
  void OnEnable() override;

 protected:
  // What blinks (none: nothing shows or hides this time round).
  virtual Component* blinking() const = 0;

 private:
  Routine blink();
  RoutineHandle routine_;
};

}  // namespace wv
