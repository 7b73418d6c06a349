#pragma once
// The look of a scene from its file's "settings": ambient light, exposure,
// fog, sky and the least anti-aliasing the scene wants.
//   "ambientLight": "#667080" | [r, g, b]      light from the sky side
//   "ambientGround": ...                        from below (default: a darker ambientLight)
//   "exposure": 1                               before tone mapping
//   "fog": {"enabled": true, "color": ..., "start": 50, "end": 400}
//          (under a gradient sky the fog takes the sky's colour, so far things fade into it)
//   "sky": {"top": ..., "horizon": ..., "bottom": ..., "clouds": "sky/clouds",
//           "cloudColor": ..., "cloudCover": 0.5, "cloudScale": 0.35, "cloudWind": [x, y],
//           "sunGlow": 1} or {"texture": "sky/dusk"}
//   "antiAliasing": 4                           samples at least (a light scene: the garage)
//   "shadowDistance": 24                        metres of shadows at most (a small stage gets finer ones)
#include <memory>
#include <string>

#include "core/Value.h"
#include "render/RenderBackend.h"

namespace wv {

struct SceneLook {
  Color ambient{0.4f, 0.4f, 0.45f, 1};
  Color ambientGround{0.24f, 0.24f, 0.27f, 1};
  float exposure = 1;
  int antiAliasing = 0;
  float shadowDistance = 0;  // 0: as the quality level says
  FogDesc fog;
  SkyDesc sky;
  std::shared_ptr<Texture> skyTexture, cloudTexture;  // keep sky.texture and sky.clouds alive
};

// Fills `out` from scene settings; false with `error` naming the bad key.
bool ReadSceneLook(const Value& settings, SceneLook& out, std::string& error);

}  // namespace wv
