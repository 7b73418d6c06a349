#pragma once
// A directional light: it shines along its object's forward axis. The
// renderer uses the brightest enabled one; ambient light comes from the scene
// settings ("ambientLight").
#include <vector>

#include "core/Component.h"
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

  void OnEnable() override;
  void OnDisable() override;
  // The lights of active objects, in the order they were switched on (the
  // renderer reads them every frame without searching the scene).
  static const std::vector<Light*>& active();
};

}  // namespace wv
