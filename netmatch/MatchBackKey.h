#pragma once
// The back key in the host/client match scene: it leaves the session and
// returns to the menu (the match's own exit screens come with the match).
#include "core/Component.h"

namespace wv {

class MatchBackKey : public Component {
 public:
  void Update() override;
};

}  // namespace wv
