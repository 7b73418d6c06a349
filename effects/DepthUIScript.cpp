/*
 * Ties a panel's opacity to its active state.
 */
#include "effects/DepthUIScript.h"

#include "core/SceneObject.h"
#include "ui/CanvasGroup.h"

namespace wv {

void DepthUIScript::Start() { canvasGroup = gameObject()->GetComponent<CanvasGroup>(); }

void DepthUIScript::SetAlpha(float alpha) {
  // SetAlpha may be called before Start, so the group is looked up here too.
  if (!canvasGroup) canvasGroup = gameObject()->GetComponent<CanvasGroup>();
  if (canvasGroup) canvasGroup->alpha = alpha;
  gameObject()->SetActive(alpha > 0);
}

}  // namespace wv
