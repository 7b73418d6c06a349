#pragma once
// Gives the camera on its object per-layer draw distances when it starts:
// layer 14 at 120 m, layer 16 at 80 m, layer 21 at 60 m, every other layer
// at the camera's own far distance.
#include "core/Component.h"

namespace wv {

class LayerCullingScript : public Component {
 public:
  void Start() override;
};

}  // namespace wv
