/*
 * Derives a widget's visual state from its flags and the pointer flags kept here, maps that state
 * to a tint, and on layout claims the graphic that shows it.
 */
#include "ui/Selectable.h"

#include "core/SceneObject.h"
#include "ui/UiSystem.h"

namespace wv {

bool Selectable::IsInteractable() const { return interactable && groupsAllow_ && isActiveAndEnabled(); }

SelectionState Selectable::state() const {
  // The order is a priority: a disabled widget reads Disabled even under a held pointer, and a
  // press with pressInside_ false falls through to Highlighted or Normal.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressCount_ > 0 && pressInside_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::OnDisable() {
  if (UiSystem* ui = UiSystem::Get()) ui->Forget(this);
  pressCount_ = 0;
  pressInside_ = false;
  hovered_ = false;
}

Color Selectable::TintColor() const {
  switch (state()) {
    case SelectionState::Highlighted: return highlightedColor;
    case SelectionState::Pressed: return pressedColor;
    case SelectionState::Disabled: return disabledColor;
    default: return normalColor;
  }
}

void Selectable::OnLayout() {
  Graphic* g = targetGraphic ? targetGraphic.get() : nodeGraphic_;
  if (!g) return;
  g->tintOwner_ = this;
  g->tintPass_ = layoutPass_;
}

}  // namespace wv
