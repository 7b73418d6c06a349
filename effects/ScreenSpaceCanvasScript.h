#pragma once
// Keeps screen panels in depth order: every frame `panels` is sorted by
// depth, smallest first, and each panel takes its place in the list as its
// order among its siblings, so nearer panels (larger depth) draw on top.
// Panels join through AddToCanvas; one that was destroyed leaves the list.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class DepthUIScript;

class ScreenSpaceCanvasScript : public Component {
 public:
  std::vector<Ref<DepthUIScript>> panels;

  // Adds the DepthUIScript of `panel` (nothing when it has none).
  void AddToCanvas(SceneObject* panel);

  void Awake() override;
  void Update() override;
};

}  // namespace wv
