#pragma once
// One row of the host/client lobby, made by its LobbyNetworkPlayer when that
// is initialised: the player's name, and a ready button for the local
// player (which readies itself 8 s after the session first has enough
// players) or a waiting label for the others, and a ready label once ready.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class Text;
class Button;
class LobbyNetworkPlayer;
class NetworkManager;

class LobbyPlayer : public Component {
 public:
  Ref<Text> m_NameInput;
  Ref<Button> m_ReadyButton;
  Ref<SceneObject> m_WaitingLabel, m_ReadyLabel;
  bool isReadySet = false;
  Ref<LobbyNetworkPlayer> m_NetPlayer;

  void OnDestroy() override;

  void Init(LobbyNetworkPlayer* netPlayer);
  void UpdateValues();
  void RefreshJoinButton();
  void OnReadyClicked();
  void StartPlayer();

 private:
  bool isLocal() const;
  Ref<NetworkManager> manager_;
};

}  // namespace wv
