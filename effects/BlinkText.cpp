#include "effects/BlinkText.h"

#include "ui/Text.h"

namespace wv {

void BlinkText::OnEnable() {
  // A component switched off and on again keeps one blink, not two.
  StopCoroutine(routine_);
  routine_ = StartCoroutine(blink());
}

Routine BlinkText::blink() {
  for (;;) {
    if (flashingText) flashingText->SetEnabled(true);
    co_await WaitForSeconds{0.3f};
    if (flashingText) flashingText->SetEnabled(false);
    co_await WaitForSeconds{0.3f};
  }
}

}  // namespace wv
