#include "effects/BlinkImage.h"

#include "ui/Image.h"

namespace wv {

void BlinkImage::OnEnable() {
  // A component switched off and on again keeps one blink, not two.
  StopCoroutine(routine_);
  routine_ = StartCoroutine(blink());
}

Routine BlinkImage::blink() {
  for (;;) {
    if (flashingText) flashingText->SetEnabled(true);
    co_await WaitForSeconds{0.3f};
    if (flashingText) flashingText->SetEnabled(false);
    co_await WaitForSeconds{0.3f};
  }
}

}  // namespace wv
