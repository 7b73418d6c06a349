#pragma once
// Scene glue on the lobby panel, which the room lobby shares: it shows the
// host/client lobby's own view while a host/client session runs (or the
// quick match is switching to its bot game), and hides it otherwise.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class HostLobbyView : public Component {
 public:
  Ref<SceneObject> view;

  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }
  void Refresh();
};

}  // namespace wv
