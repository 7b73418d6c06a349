#pragma once
// Sits next to a renderer and passes its became-visible and became-invisible
// moments on to `visibilityInterface`, so a prop's motion can stop while no
// camera sees it.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class VisibilityInterface;

class VisibltyHandler : public Component {
 public:
  Ref<VisibilityInterface> visibilityInterface;

  void OnBecameVisible() override;
  void OnBecameInvisible() override;
};

}  // namespace wv
