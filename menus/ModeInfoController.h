#pragma once
// The RANK_INFO dialog: the level a locked mode needs and the player's highest unlocked level.
#include "core/Component.h"
#include "core/Object.h"
#include "ui/Text.h"

namespace wv {

class ModeInfoController : public Component {
 public:
  Ref<Text> requiredRank, currentRank;

  void setRankInfo(int requiredInfo);
};

}  // namespace wv
