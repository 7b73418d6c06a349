/*
 * Collects panels as they are added and, each frame, drops the dead ones, sorts the rest and
 * writes their sibling order. The removal must come first, because the sort and the loop
 * dereference every entry unchecked.
 */
#include "effects/ScreenSpaceCanvasScript.h"

#include <algorithm>

#include "core/SceneObject.h"
#include "core/Transform.h"
#include "effects/DepthUIScript.h"

namespace wv {

void ScreenSpaceCanvasScript::Awake() { panels.clear(); }

void ScreenSpaceCanvasScript::AddToCanvas(SceneObject* panel) {
  if (!panel) return;
  if (auto* d = panel->GetComponent<DepthUIScript>()) panels.emplace_back(d);
}

void ScreenSpaceCanvasScript::Update() {
  // A panel destroyed since it joined (its enemy wrecked) is skipped for good.
  std::erase_if(panels, [](const Ref<DepthUIScript>& p) { return !p || p->gameObject()->isDestroying(); });
  std::sort(panels.begin(), panels.end(),
            [](const Ref<DepthUIScript>& a, const Ref<DepthUIScript>& b) { return a->depth < b->depth; });
  // Depths 5, 1, 3 sort to 1, 3, 5 and get indices 0, 1, 2.
  for (size_t i = 0; i < panels.size(); ++i) panels[i]->transform()->SetSiblingIndex(static_cast<int>(i));
}

}  // namespace wv
