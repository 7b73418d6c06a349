#pragma once
// An older stand-alone menu: two scene buttons, and the back key quits.
#include "core/Component.h"

namespace wv {

class MenuManager : public Component {
 public:
  void Update() override;
  void playCarScene();
  void playBikeScene();
};

}  // namespace wv
