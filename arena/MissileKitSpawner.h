#pragma once
// Drops missile packs during a level (through LevelsManager.SpawnMissileKit,
// which also shows the missile hint the first time): the first `firstDrop`
// seconds after the level starts, then every `interval` seconds, each time
// only while no pack is on the field and the level is undecided. It sits in
// the levels that drop packs and runs in the levels mode only.
#include "core/Component.h"

namespace wv {

class MissileKitSpawner : public Component {
 public:
  float firstDrop = 6;  // game seconds after the start
  float interval = 30;  // game seconds between later drops

  void OnEnable() override;
  void Update() override;

  // Whether a pack is on the field now.
  static bool PackOnField();

 private:
  float nextDrop_ = -1;  // game time of the next drop; below 0 until the level starts
};

}  // namespace wv
