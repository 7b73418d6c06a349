/*
 * Start draws a number and ApplyWeather turns it into raining_, which then picks the sky, the
 * ambient light and the active effect. The look is edited as a copy and handed back to the
 * renderer; without a renderer the effects still follow the draw.
 */
#include "effects/WeatherEffcetManager.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "math/Random.h"
#include "render/Renderer.h"
#include "render/SceneLook.h"

namespace wv {
namespace {

void ApplySky(const Material* sky, SceneLook& look) {
  if (!sky) return;
  if (sky->texture) {
    look.skyTexture = sky->texture;
    look.sky.useTexture = true;
    look.sky.texture = sky->texture.get();
    return;
  }
  Color c = sky->color;
  // Multiplies, so a red of 0.5 over a band's 0.8 gives 0.4; the band keeps its own alpha.
  for (Color* band : {&look.sky.top, &look.sky.horizon, &look.sky.bottom})
    *band = Color(band->r * c.r, band->g * c.g, band->b * c.b, band->a);
}

}  // namespace

void WeatherEffcetManager::Start() {
  ApplyWeather(Random::Range(0, 20));
  Debug::Log(raining_ ? "Weather: a rainy day" : "Weather: a clear day");
}

void WeatherEffcetManager::ApplyWeather(int draw) {
  // Without isRainMode, 14 is still clear and 15 is the first rainy draw.
  raining_ = !(draw < 15 || isRainMode);
  Renderer* renderer = Renderer::Get();
  SceneLook look = renderer ? renderer->sceneLook() : SceneLook();
  ApplySky(raining_ ? rainyDaySkyBox.get() : clearDaySkyBox.get(), look);
  if (raining_) look.ambient = kRainAmbient;
  if (renderer) renderer->SetSceneLook(look);
  if (clearDayEffect) clearDayEffect->SetActive(!raining_);
  if (rainEffect) rainEffect->SetActive(raining_);
}

}  // namespace wv
