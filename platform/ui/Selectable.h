#pragma once
// Base of the widgets that take pointer input (buttons, toggles, sliders,
// drop-downs, input fields). A widget gets the presses that land on a raycast
// target graphic of its object or of its children (when no nearer widget
// sits in between). It reacts only while interactable, enabled, active and
// not switched off by a canvas group; a widget that does not react still
// swallows the press. It tints its target graphic (by default the graphic on
// its own object) by state: normal, highlighted (the mouse is over it),
// pressed, disabled.
#include "math/Color.h"
#include "math/Vector2.h"
#include "ui/Graphic.h"
#include "ui/UiComponent.h"

namespace wv {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

struct PointerEvent {
  int pointerId = -1;  // -1: the mouse; else the touch's finger id
  Vector2 position;    // window pixels
  Vector2 pressPosition;
};

class Selectable : public UiComponent {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  Kind uiKind() const override { return Kind::Selectable; }

  // Interactable, active and enabled, and allowed by every canvas group above it.
  bool IsInteractable() const;
  SelectionState state() const;
  bool isPressed() const { return pressCount_ > 0; }
  bool isHovered() const { return hovered_; }
  // The colour of the current state.
  Color TintColor() const;

  void OnDisable() override;

 protected:
  friend class UiSystem;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnScroll(Vector2) {}
  // Keyboard focus (input fields) was taken away.
  virtual void OnDeselect() {}
  void OnLayout() override;

  bool groupsAllow_ = true;
  Graphic* nodeGraphic_ = nullptr;  // the graphic on its object, at the latest pass
  int pressCount_ = 0;
  bool pressInside_ = false;
  bool hovered_ = false;
};

}  // namespace wv
