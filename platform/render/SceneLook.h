#pragma once
// The look of a scene from its file's "settings": ambient light, fog and sky.
//   "ambientLight": "#667080" | [r, g, b]
//   "fog": {"enabled": true, "color": ..., "start": 50, "end": 400}
//   "sky": {"top": ..., "horizon": ..., "bottom": ...} or {"texture": "sky/dusk"}
#include <memory>
#include <string>

#include "core/Value.h"
#include "render/RenderBackend.h"

namespace wv {

struct SceneLook {
  Color ambient{0.4f, 0.4f, 0.45f, 1};
  FogDesc fog;
  SkyDesc sky;
  std::shared_ptr<Texture> skyTexture;  // keeps sky.texture alive
};

// Fills `out` from scene settings; false with `error` naming the bad key.
bool ReadSceneLook(const Value& settings, SceneLook& out, std::string& error);

}  // namespace wv
