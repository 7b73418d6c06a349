/*
 * Start ties the bar to the car found among its parents, and Update does nothing without one.
 */
#include "arena/EnemyScreenSpaceUIScript.h"

#include "arena/SAICSmartAICar.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "render/Camera.h"
#include "render/MeshRenderer.h"
#include "ui/Slider.h"

namespace wv {

void EnemyScreenSpaceUIScript::Start() {
  enemyScript = GetComponentInParent<SAICSmartAICar>();
  // The car gets a reference back, through which it can reach the panel.
  if (SAICSmartAICar* car = enemyScript.get()) car->enemyUIScript = this;
  if (SceneObject* panel = healthPanel.get()) healthSlider = panel->GetComponentInChildren<Slider>(true);
  if (SAICSmartAICar* car = enemyScript.get())
    selfRenderer = car->gameObject()->GetComponentInChildren<MeshRenderer>(true);
}

void EnemyScreenSpaceUIScript::Update() {
  SAICSmartAICar* car = enemyScript.get();
  if (!car) return;
  // The cast keeps the division in floating point: 50 of 200 gives 0.25.
  if (Slider* slider = healthSlider.get()) slider->SetValueQuietly(car->HP / static_cast<float>(car->maxHP));
  SceneObject* panel = healthPanel.get();
  Camera* cam = Camera::main();
  // A hidden panel is not turned.
  if (panel && cam && panel->activeInHierarchy())
    panel->transform()->LookAt(cam->transform()->position(), Vector3::up());
}

}  // namespace wv
