/*
 * Switches between the multiplayer panels and keeps a stack of those opened: showMenu pushes a
 * panel and handleBackMenu returns to the one below. DoIfNetworkReady holds a task back while an
 * earlier network session is still shutting down, and OnFindGameClicked uses it before starting
 * matchmaking. Popups go to a separate information panel and leave the stack alone.
 */
#include "netmatch/MultiPlayerMenuManager.h"

#include <algorithm>
#include <stdexcept>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "netlayer/NetLayer.h"
#include "netmatch/LobbyInfoPanel.h"
#include "netmatch/NetworkManager.h"

namespace wv {

void MultiPlayerMenuManager::Awake() {
  Instance = this;
  // The starting panel forms the bottom of the stack, which handleBackMenu never removes.
  if (menusStack.empty()) menusStack.push_back(currentMenuName);
}

void MultiPlayerMenuManager::OnDestroy() {
  // The handlers capture this object, so they must not outlive it.
  if (NetworkManager* nm = NetworkManager::s_Instance) {
    nm->clientStopped.Unsubscribe(this);
    nm->gameModeUpdated.Unsubscribe(this);
  }
  // Another instance may have taken over already; its pointer is left in place.
  if (Instance == this) Instance = nullptr;
}

// Gives null for a value beyond the list or an unset entry; callers then skip the panel but still
// update the menu names.
SceneObject* MultiPlayerMenuManager::panel(MultiPlayerMenuNames name) const {
  size_t i = static_cast<size_t>(name);
  return i < menusList.size() ? menusList[i].get() : nullptr;
}

void MultiPlayerMenuManager::showMenu(MultiPlayerMenuNames name) {
  previousMenuName = currentMenuName;
  // Showing the current panel again does not switch it off first, though it is still pushed on the
  // stack.
  if (SceneObject* p = panel(currentMenuName); p && currentMenuName != name) p->SetActive(false);
  if (SceneObject* p = panel(name)) p->SetActive(true);
  menusStack.push_back(name);
  currentMenuName = name;
}

void MultiPlayerMenuManager::OnCreateGame() { showMenu(MultiPlayerMenuNames::CREATE_GAME); }

void MultiPlayerMenuManager::OnFindGameClicked() {
  DoIfNetworkReady([this] {
    showMenu(MultiPlayerMenuNames::FIND_GAME);
    if (NetworkManager* nm = NetworkManager::s_Instance) nm->StartMatchingmakingClient();
  });
}

// With MULTI_MENU, CREATE_GAME on the stack, CREATE_GAME is removed and hidden and MULTI_MENU
// shown. A second call finds one entry and does nothing.
void MultiPlayerMenuManager::handleBackMenu() {
  if (menusStack.size() < 2) return;
  MultiPlayerMenuNames current = currentMenuName;
  auto it = std::find(menusStack.begin(), menusStack.end(), current);
  if (it != menusStack.end()) menusStack.erase(it);
  MultiPlayerMenuNames below = menusStack.back();
  if (SceneObject* p = panel(current)) p->SetActive(false);
  if (SceneObject* p = panel(below)) p->SetActive(true);
  previousMenuName = current;
  currentMenuName = below;
}

void MultiPlayerMenuManager::ShowInfoPopup(const std::string& label) {
  if (m_InfoPanel) m_InfoPanel->Display(label, {}, false);
}

void MultiPlayerMenuManager::ShowInfoPopup(const std::string& label, std::function<void()> callback) {
  if (m_InfoPanel) m_InfoPanel->Display(label, std::move(callback), true);
}

void MultiPlayerMenuManager::HideInfoPopup() {
  if (m_InfoPanel) m_InfoPanel->gameObject()->SetActive(false);
}

void MultiPlayerMenuManager::ShowConnectingModal(bool reconnectMatchmakingClient) {
  // The manager is looked up when the callback runs, as it may have gone since the popup opened.
  // Disconnecting comes first, so matchmaking starts from a closed session.
  ShowInfoPopup("Connecting...", [reconnectMatchmakingClient] {
    NetworkManager* nm = NetworkManager::s_Instance;
    if (!nm) return;
    nm->Disconnect();
    if (reconnectMatchmakingClient) nm->StartMatchingmakingClient();
  });
}

void MultiPlayerMenuManager::ShowLobbyPanelForConnection() {
  Debug::Log("Show Lobby Panel");
  showMenu(MultiPlayerMenuNames::LOBBY_MENU);
  if (NetworkManager* nm = NetworkManager::s_Instance) nm->gameModeUpdated.Unsubscribe(this);
  HideInfoPopup();
}

// An empty task throws. With no active network layer or no manager, the task runs before this
// returns; otherwise it waits for clientStopped. There is one waiting slot, so a later call
// replaces the task held there.
void MultiPlayerMenuManager::DoIfNetworkReady(std::function<void()> task) {
  if (!task) throw std::invalid_argument("task");
  NetLayer* layer = NetLayer::Get();
  NetworkManager* nm = NetworkManager::s_Instance;
  if (!layer || !layer->active() || !nm) {
    task();
    return;
  }
  m_WaitTask = std::move(task);
  m_ReadyToFireTask = true;
  nm->clientStopped.Subscribe(this, [this] {
    // Raise runs a copy of the handler, so removing it here does not destroy the code being
    // executed.
    if (NetworkManager* n = NetworkManager::s_Instance) n->clientStopped.Unsubscribe(this);
    m_ReadyToFireTask = false;
    // The slot is emptied before the task starts, which lets the task call DoIfNetworkReady itself
    // without its new entry being wiped.
    auto t = std::move(m_WaitTask);
    m_WaitTask = nullptr;
    if (t) StartCoroutine(runWhenIdle(std::move(t)));
  });
}

Routine MultiPlayerMenuManager::runWhenIdle(std::function<void()> task) {
  // clientStopped can arrive while the layer is still active, so the task waits until it has
  // really gone idle.
  co_await WaitUntil{[] {
    NetLayer* layer = NetLayer::Get();
    return !layer || !layer->active();
  }};
  task();
}

}  // namespace wv
