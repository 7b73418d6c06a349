#pragma once
// Quick match: list the open matches and join one that is not full at
// random, or host one when there is none; if nobody has come 40 s after the
// start, show the bot lobby and 5 s later play a single-player host game.
// Connection trouble while it is active ends on the default panel with a popup.
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "menus/NetworkMenuLinks.h"
#include "netlayer/MatchTypes.h"

namespace wv {

class MainMenuManager;
class NetworkManager;
class LobbyPanel;
class NetConnection;

class AutoMatching : public Component, public IQuickMatchLink {
 public:
  static inline AutoMatching* Instance = nullptr;

  Ref<NetworkManager> m_NetManager;
  Ref<MainMenuManager> m_MenuUi;
  std::function<void()> m_WaitTask;
  bool m_ReadyToFireTask = false;
  float waitToStartGame = 40;
  bool isstartingSinglePlayer = false;
  Ref<SceneObject> dumyLobbyPlayerList;  // the bot lobby list (drawn by its DrawDummyPlayerList)
  Ref<LobbyPanel> lobbyPanel;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void startMatch();
  void StopMatch();
  void OnSinglePlayerClicked();
  void startSingleGame();
  void CancelPendingCalls() override { CancelInvoke(); }

  // Runs `task` once the network layer is idle (at once when it is).
  void DoIfNetworkReady(std::function<void()> task);

  void OnMatchList(bool success, const std::string& extendedInfo, const std::vector<MatchInfoSnapshot>* matches);

 private:
  NetworkManager* manager();
  MainMenuManager* menu();
  void join(const MatchInfoSnapshot& match);
  void host();
  void trouble(const char* message, bool isDrop);
  Routine runWhenIdle(std::function<void()> task);
  void unsubscribe();
  Ref<NetworkManager> subscribed_;
};

}  // namespace wv
