#pragma once
// In scenes other than the menu: the back key returns to the menu scene.
#include "core/Component.h"

namespace wv {

class BackController : public Component {
 public:
  void Update() override;
};

}  // namespace wv
