#pragma once
// The lobby screen of a host/client session: its leave button shows 2 s
// after it opens (the back key waits as long), is withdrawn when the match
// is about to start or the quick match falls back to bots (a try-again
// control shows 18 s later), and leaving disconnects and goes back one menu.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class MainMenuManager;
class NetworkManager;

class LobbyPanel : public Component {
 public:
  Ref<SceneObject> leaveButton, leavingUI, tryAgain;
  Ref<MainMenuManager> m_MenuUi;
  Ref<NetworkManager> m_NetManager;

  void OnEnable() override;
  void OnApplicationPause(bool paused) override;

  void DisableLeaveButton();
  void OnBackClick();
  void ShowLeaveButton();
  void ShowTryAgain();

 private:
  MainMenuManager* menu();
};

}  // namespace wv
