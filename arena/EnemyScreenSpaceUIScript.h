#pragma once
// The floating health bar over an enemy car: a world-space canvas (the
// `healthPanel`) whose first slider shows the car's health share every frame,
// turned to face the main camera. The car shows the panel when it is hurt
// and hides it when it is wrecked.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class DepthUIScript;
class MeshRenderer;
class SAICSmartAICar;
class Slider;
class Text;

class EnemyScreenSpaceUIScript : public Component {
 public:
  Ref<SAICSmartAICar> enemyScript;
  float healthPanelOffset = 0.35f;  // not read
  Ref<SceneObject> healthPanel;
  Ref<Text> enemyName;  // not written
  Ref<Slider> healthSlider;
  Ref<Component> depthUIScript;  // not read
  Ref<MeshRenderer> selfRenderer;  // not read after it starts

  void Start() override;
  void Update() override;
};

}  // namespace wv
