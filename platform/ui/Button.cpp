/*
 * Raises onClick when the button is interactable, and otherwise does nothing.
 */
#include "ui/Button.h"

namespace wv {

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace wv
