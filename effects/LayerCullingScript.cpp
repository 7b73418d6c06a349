/*
 * Sets the draw distances once at start, clearing all layers before the three exceptions; without
 * a camera on the object it does nothing.
 */
#include "effects/LayerCullingScript.h"

#include "core/SceneObject.h"
#include "render/Camera.h"

namespace wv {

void LayerCullingScript::Start() {
  Camera* cam = gameObject()->GetComponent<Camera>();
  if (!cam) return;
  cam->layerDrawDistances.fill(0);
  cam->layerDrawDistances[14] = 120;
  cam->layerDrawDistances[16] = 80;
  cam->layerDrawDistances[21] = 60;
}

}  // namespace wv
