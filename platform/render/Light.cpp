#include "render/Light.h"

#include <algorithm>

namespace wv {

namespace {
std::vector<Light*>& Registry() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

void Light::OnEnable() { Registry().push_back(this); }

void Light::OnDisable() { std::erase(Registry(), this); }

const std::vector<Light*>& Light::active() { return Registry(); }

}  // namespace wv
