#pragma once
// A component that wants to hear when its object comes into or goes out of
// every camera's view (told by a VisibltyHandler beside the renderer). The
// base does nothing.
#include "core/Component.h"

namespace wv {

class VisibilityInterface : public Component {
 public:
  virtual void BecameVisible() {}
  virtual void BecameInvisible() {}
};

}  // namespace wv
