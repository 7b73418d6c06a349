#pragma once
// A screen panel with a depth, kept in order by ScreenSpaceCanvasScript
// (smaller depths are drawn first, behind the others). SetAlpha fades it
// through its canvas group and shows its object only while it is visible.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class CanvasGroup;

class DepthUIScript : public Component {
 public:
  float depth = 0;
  Ref<CanvasGroup> canvasGroup;  // its own, taken when it starts

  void SetAlpha(float alpha);
  void Start() override;
};

}  // namespace wv
