/*
 * Keeps one shared list of enabled lights. Enabling appends, disabling removes, and Active first
 * drops references whose light is gone, so the raw pointers it returns are not null.
 */
#include "render/Light.h"

#include <algorithm>

namespace wv {

std::vector<Ref<Light>>& Light::registry() {
  static std::vector<Ref<Light>> lights;
  return lights;
}

std::vector<Light*> Light::Active() {
  auto& lights = registry();
  std::erase_if(lights, [](const Ref<Light>& l) { return !l; });
  std::vector<Light*> out;
  out.reserve(lights.size());
  for (auto& l : lights) out.push_back(l.get());
  return out;
}

void Light::OnEnable() { registry().emplace_back(this); }

void Light::OnDisable() {
  std::erase_if(registry(), [this](const Ref<Light>& l) { return !l || l.get() == this; });
}

}  // namespace wv
