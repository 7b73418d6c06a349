#pragma once
// The ears of the scene, usually on the camera: sounds are heard from its
// object's position and facing. With several enabled, the first one enabled
// hears; with none, the audio system follows the object tagged "MainCamera",
// or listens from the world origin.
#include "core/Component.h"

namespace wv {

class SoundListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace wv
