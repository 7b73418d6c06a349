/*
 * An element no pass has reached recently keeps an old pass number and so reads as not laid out.
 */
#include "ui/UiComponent.h"

#include "ui/UiSystem.h"

namespace wv {

bool UiComponent::laidOut() const {
  UiSystem* ui = UiSystem::Get();
  return ui && layoutPass_ == ui->layoutPass() && isActiveAndEnabled();
}

}  // namespace wv
