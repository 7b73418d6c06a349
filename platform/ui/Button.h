#pragma once
// A push button: onClick runs when a press and its release land on the
// button while it is interactable.
#include "ui/Selectable.h"
#include "ui/UiEvent.h"

namespace wv {

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  // Clicks it from code (only when interactable), as a user would.
  void Press();

 protected:
  void OnPointerClick(const PointerEvent&) override { Press(); }
};

}  // namespace wv
