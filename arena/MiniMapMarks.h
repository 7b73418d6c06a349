#pragma once
// Puts the level's cars on the minimap: the player's car as an orange arrow
// the map follows, every enemy car as a red arrow (kept on the map's rim
// when it is out of the window, so the player can hunt it down), a wrecked
// one as a grey dot. Pick-ups carry their own marks.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class MiniMap;

class MiniMapMarks : public Component {
 public:
  Ref<MiniMap> miniMap;

  void Update() override;

 private:
  void markEnemies();
  Ref<Component> player_;
  float nextScan_ = 0;
};

}  // namespace wv
