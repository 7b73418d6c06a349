#pragma once
// An on/off switch: a click flips isOn and raises onValueChanged with the new
// state; `graphic` (the check mark) shows only while on. Writing isOn
// directly, or SetIsOnQuietly, changes the state without the event.
#include "ui/Selectable.h"
#include "ui/UiEvent.h"

namespace wv {

class Toggle : public Selectable {
 public:
  bool isOn = true;
  Ref<Graphic> graphic;
  UiEvent<bool> onValueChanged;

  void SetIsOn(bool on);
  void SetIsOnQuietly(bool on) { isOn = on; }

 protected:
  void OnPointerClick(const PointerEvent&) override;
  void OnLayout() override;
};

}  // namespace wv
