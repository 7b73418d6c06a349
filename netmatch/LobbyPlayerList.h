#pragma once
// The host/client lobby's list of player rows. When every player is ready the
// session moves everybody to the match scene; it listens only while it
// exists and moves only from the lobby.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class LobbyPlayer;
class NetworkManager;
class Transform;

class LobbyPlayerList : public Component {
 public:
  static inline LobbyPlayerList* s_Instance = nullptr;
  Ref<Transform> m_PlayerListContentTransform;
  Ref<SceneObject> m_WarningDirectPlayServer;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void AddPlayer(LobbyPlayer* player);

 private:
  Ref<NetworkManager> manager_;
};

}  // namespace wv
