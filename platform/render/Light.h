#pragma once
// A directional light: it shines along its object's forward axis. The
// renderer uses the brightest enabled one; ambient light comes from the scene
// settings ("ambientLight").
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "math/Color.h"

namespace wv {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1;
  LightShadows shadows = LightShadows::Soft;

  // The lights switched on now, in the order they came on (the renderer looks
  // for its sun here every frame instead of through every object). Held by
  // reference, so a light destroyed without being switched off drops out.
  static std::vector<Light*> Active();

  void OnEnable() override;
  void OnDisable() override;

 private:
  static std::vector<Ref<Light>>& registry();
};

}  // namespace wv
