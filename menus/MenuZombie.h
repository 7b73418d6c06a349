#pragma once
// A menu decoration that roars when its animation asks.
#include "audio/SoundSource.h"
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class MenuZombie : public Component {
 public:
  Ref<SoundSource> zombieSource;

  void PlayRoarSound() {
    if (zombieSource) zombieSource->Play();
  }
};

}  // namespace wv
