#pragma once
// The arena's weather, drawn once when the scene starts: three days in four
// are clear (the clear sky and the clear-day effect), the rest rain (the
// rainy sky, the rain effect and a dimmer, greyer ambient light). With
// `isRainMode` set the day is always clear. A sky material with a texture
// draws that picture as the sky; one without tints the scene's sky colours.
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "math/Color.h"
#include "render/Material.h"

namespace wv {

class WeatherEffcetManager : public Component {
 public:
  static constexpr Color kRainAmbient{0.3088235f, 0.2997405f, 0.2997405f, 1};

  AssetRef<Material> clearDaySkyBox, rainyDaySkyBox;
  Ref<SceneObject> rainEffect, clearDayEffect;
  bool isRainMode = false;

  // Sets the day for a draw of 0..19 (Start draws it).
  void ApplyWeather(int draw);
  bool isRaining() const { return raining_; }

  void Start() override;

 private:
  bool raining_ = false;
};

}  // namespace wv
