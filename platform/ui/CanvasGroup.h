#pragma once
// Settings for a whole subtree: its opacity multiplies down the tree, a
// non-interactable group disables every widget under it, and a group that
// does not block raycasts lets pointer presses through to what lies below.
// A group that ignores its parents starts afresh.
#include "ui/UiComponent.h"

namespace wv {

class CanvasGroup : public UiComponent {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  Kind uiKind() const override { return Kind::Group; }
};

}  // namespace wv
