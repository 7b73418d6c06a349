#pragma once
// The host/client multiplayer menu's own panels (by MultiPlayerMenuNames),
// with a back stack of its own, and the main menu's popup helpers on its
// own information panel.
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "profile/SharedEnums.h"

namespace wv {

class LobbyInfoPanel;
class LobbyPlayerList;

class MultiPlayerMenuManager : public Component {
 public:
  static inline MultiPlayerMenuManager* Instance = nullptr;

  std::vector<Ref<SceneObject>> menusList;  // entry i: the panel of MultiPlayerMenuNames value i
  MultiPlayerMenuNames currentMenuName = MultiPlayerMenuNames::MULTI_MENU;
  MultiPlayerMenuNames previousMenuName = MultiPlayerMenuNames::MULTI_MENU;
  std::vector<MultiPlayerMenuNames> menusStack;
  Ref<LobbyInfoPanel> m_InfoPanel;
  Ref<LobbyPlayerList> m_PlayerList;
  std::function<void()> m_WaitTask;
  bool m_ReadyToFireTask = false;

  void Awake() override;
  void OnDestroy() override;

  void showMenu(MultiPlayerMenuNames name);
  void OnCreateGame();
  void OnFindGameClicked();
  void handleBackMenu();

  void ShowInfoPopup(const std::string& label);
  void ShowInfoPopup(const std::string& label, std::function<void()> callback);
  void HideInfoPopup();
  void ShowConnectingModal(bool reconnectMatchmakingClient);
  void ShowLobbyPanelForConnection();

  void DoIfNetworkReady(std::function<void()> task);

 private:
  SceneObject* panel(MultiPlayerMenuNames name) const;
  Routine runWhenIdle(std::function<void()> task);
};

}  // namespace wv
