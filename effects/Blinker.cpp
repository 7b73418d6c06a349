#include "effects/Blinker.h"

namespace wv {

void Blinker::OnEnable() {
  // A component switched off and on again keeps one blink, not two.
  StopCoroutine(routine_);
  routine_ = StartCoroutine(blink());
}

Routine Blinker::blink() {
  for (;;) {
    if (Component* c = blinking()) c->SetEnabled(true);
    co_await WaitForSeconds{0.3f};
    if (Component* c = blinking()) c->SetEnabled(false);
    co_await WaitForSeconds{0.3f};
  }
}

}  // namespace wv
