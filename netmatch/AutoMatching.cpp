/*
 * Finds the player a match, and falls back to a game with bots when nobody comes. startMatch waits
 * for an idle network layer, asks for the match list and starts a timer; OnMatchList then leads to
 * join or host. When the timer fires, OnSinglePlayerClicked disconnects, shows the bot lobby and
 * schedules startSingleGame, which again waits for the layer to become idle. Both waits share the
 * single task slot in DoIfNetworkReady. Connection events from the manager all end in trouble.
 */
#include "netmatch/AutoMatching.h"

#include <stdexcept>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "math/Random.h"
#include "menus/CallByName.h"
#include "menus/MainMenuManager.h"
#include "netlayer/Matchmaker.h"
#include "netlayer/NetLayer.h"
#include "netmatch/LobbyPanel.h"
#include "netmatch/NetworkManager.h"
#include "profile/MConstants.h"
#include "profile/MultiPlayerGame.h"

namespace wv {

NetworkManager* AutoMatching::manager() {
  // The manager is looked up on first use and then kept; it may still be null, so callers check.
  if (!m_NetManager) m_NetManager = NetworkManager::s_Instance;
  return m_NetManager.get();
}

MainMenuManager* AutoMatching::menu() {
  if (!m_MenuUi) m_MenuUi = MainMenuManager::Instance;
  return m_MenuUi.get();
}

void AutoMatching::Awake() { Instance = this; }

void AutoMatching::OnEnable() {
  NetworkManager* nm = manager();
  if (!nm) return;
  // Clearing old subscriptions first keeps a second enable from adding the handlers twice. The
  // manager is remembered in subscribed_ so that they are later removed from the same object.
  unsubscribe();
  subscribed_ = nm;
  nm->clientDisconnected.Subscribe(this, [this](NetConnection*) { trouble("Disconnected from server", false); });
  nm->clientError.Subscribe(this, [this](NetConnection*, int) { trouble("A connection error occurred", false); });
  nm->serverError.Subscribe(this, [this](NetConnection*, int) { trouble("A connection error occurred", false); });
  nm->matchDropped.Subscribe(this, [this] { trouble("Disconnected from server", true); });
}

void AutoMatching::unsubscribe() {
  if (NetworkManager* nm = subscribed_.get()) {
    nm->clientDisconnected.Unsubscribe(this);
    nm->clientError.Unsubscribe(this);
    nm->serverError.Unsubscribe(this);
    nm->matchDropped.Unsubscribe(this);
    nm->clientStopped.Unsubscribe(this);
    nm->gameModeUpdated.Unsubscribe(this);
  }
  subscribed_ = nullptr;
}

void AutoMatching::OnDestroy() {
  unsubscribe();
  if (Instance == this) Instance = nullptr;
}

void AutoMatching::trouble(const char* message, bool isDrop) {
  // Switching to the bot game disconnects on purpose, so a dropped match is no trouble then. The
  // other events pass false and are still reported.
  if (isDrop && isstartingSinglePlayer) return;
  MainMenuManager* m = menu();
  if (m) {
    m->ShowDefaultPanel();
    m->ShowInfoPopup(message, [] {});
  }
  if (NetworkManager* nm = manager()) nm->Disconnect();
}

void AutoMatching::DoIfNetworkReady(std::function<void()> task) {
  if (!task) throw std::invalid_argument("task");
  NetLayer* layer = NetLayer::Get();
  NetworkManager* nm = manager();
  if (!layer || !layer->active() || !nm) {
    task();
    return;
  }
  // Only one task is held: another call before the stop replaces it. Nothing here stops the layer,
  // so the task waits until a client stop is raised elsewhere.
  m_WaitTask = std::move(task);
  m_ReadyToFireTask = true;
  subscribed_ = nm;
  nm->clientStopped.Subscribe(this, [this] {
    // The handler removes itself so that a later stop does not run it again, and it empties the
    // slot before the task starts, since the task may call DoIfNetworkReady itself.
    if (NetworkManager* n = manager()) n->clientStopped.Unsubscribe(this);
    m_ReadyToFireTask = false;
    auto t = std::move(m_WaitTask);
    m_WaitTask = nullptr;
    // The stop that raised this may still be unwinding: run once it is done.
    if (t) StartCoroutine(runWhenIdle(std::move(t)));
  });
}

Routine AutoMatching::runWhenIdle(std::function<void()> task) {
  co_await WaitUntil{[] {
    NetLayer* layer = NetLayer::Get();
    return !layer || !layer->active();
  }};
  task();
}

void AutoMatching::startMatch() {
  MainMenuManager* m = menu();
  if (!MConstants::IsInternetConnection()) {
    if (m) m->showSubMenu(SubMenuNames::NO_INTERNET);
    return;
  }
  DoIfNetworkReady([this] {
    NetworkManager* nm = manager();
    if (!nm) return;
    try {
      nm->StartMatchingmakingClient();
    } catch (const InvalidOperationException& e) {
      Debug::Log(std::string("InvalidOperationException ") + e.what());
      // A refused start is retried once after a disconnect. A second exception is not caught here.
      nm->Disconnect();
      nm->StartMatchingmakingClient();
    }
    if (MainMenuManager* menuUi = menu()) menuUi->ShowConnectingModal(false);
    Debug::Log("Requesting match list");
    if (Matchmaker* mm = nm->matchMaker()) {
      // The reply can arrive after this component is gone, so the callback checks a Ref instead of
      // using a bare this.
      Ref<AutoMatching> self(this);
      mm->ListMatches(0, 20, "", false, 0, 0,
                      [self](bool ok, const std::string& info, const std::vector<MatchInfoSnapshot>* matches) {
                        if (self) self->OnMatchList(ok, info, matches);
                      });
    }
  });
  // The timer starts along with the search and does not depend on its result;
  // OnSinglePlayerClicked decides later whether bots are still needed.
  Invoke("OnSinglePlayerClicked", waitToStartGame);
}

void AutoMatching::OnMatchList(bool success, const std::string& /*extendedInfo*/,
                               const std::vector<MatchInfoSnapshot>* matches) {
  // A failed listing is treated like an empty one: the player hosts. A successful reply with a
  // null list does nothing.
  if (!success) {
    if (MainMenuManager* m = menu()) m->HideInfoPopup();
    host();
    return;
  }
  if (!matches) return;
  Debug::Log("matchList " + Str(static_cast<int>(matches->size())));
  std::vector<MatchInfoSnapshot> available;
  for (const MatchInfoSnapshot& s : *matches)
    if (s.currentSize < s.maxSize) available.push_back(s);
  if (available.empty()) {
    host();
    return;
  }
  Debug::Log(Str(available[0].currentSize) + " availableMatches.Count" + Str(static_cast<int>(available.size())));
  join(available[static_cast<size_t>(Random::Range(0, static_cast<int>(available.size())))]);
}

void AutoMatching::join(const MatchInfoSnapshot& match) {
  NetworkManager* nm = manager();
  MainMenuManager* m = menu();
  if (!nm) return;
  if (m) m->ShowConnectingModal(true);
  uint64_t id = match.networkId;
  Ref<MainMenuManager> menuRef(m);
  Ref<NetworkManager> nmRef(nm);
  nm->JoinMatchmakingGame(id, [menuRef, nmRef, id](bool ok, const MatchInfo&) {
    MainMenuManager* menuUi = menuRef.get();
    if (!ok) {
      if (menuUi) menuUi->ShowInfoPopup("Failed to join game.", [] {});
      return;
    }
    Debug::Log("networkId " + std::to_string(id));
    if (!menuUi) return;
    menuUi->HideInfoPopup();
    menuUi->ShowInfoPopup("Entering lobby...");
    // Joining alone does not open the lobby; the panel appears once the manager raises
    // gameModeUpdated.
    if (NetworkManager* n = nmRef.get())
      n->gameModeUpdated.Subscribe(menuUi, [menuRef] {
        if (menuRef) menuRef->ShowLobbyPanelForConnection();
      });
  });
}

void AutoMatching::host() {
  NetworkManager* nm = manager();
  MainMenuManager* m = menu();
  if (!nm) return;
  if (m) m->ShowConnectingModal(false);
  Ref<MainMenuManager> menuRef(m);
  nm->StartDirectMatchmakingGame("", [menuRef](bool ok, const MatchInfo&) {
    MainMenuManager* menuUi = menuRef.get();
    if (!menuUi) return;
    if (!ok) {
      menuUi->ShowInfoPopup("Failed to create game.", [] {});
      return;
    }
    // The lobby opens only after the match has been created; until then the connecting dialog
    // stays up.
    menuUi->showMenu(MenuNames::PLAYER_LOBBY);
    menuUi->HideInfoPopup();
  });
}

void AutoMatching::OnSinglePlayerClicked() {
  MainMenuManager* m = menu();
  if (!MConstants::IsInternetConnection()) {
    if (m) m->showSubMenu(SubMenuNames::NO_INTERNET);
    return;
  }
  NetworkManager* nm = manager();
  // The timer may fire after a real match has formed, and then the bots must not replace it.
  if (!nm || nm->state == NetworkState::InGame || nm->hasSufficientPlayers()) return;
  // Set before Disconnect so that a matchDropped event it raises is ignored by trouble.
  isstartingSinglePlayer = true;
  Debug::Log("OnSinglePlayerClicked...................");
  nm->Disconnect();
  if (dumyLobbyPlayerList) {
    // The bots' names and flags; only the room lobby's connection makes them otherwise.
    MultiPlayerGame::setAIData();
    dumyLobbyPlayerList->SetActive(true);
    CallByName(dumyLobbyPlayerList, "DrawDummyPlayerList");
  }
  if (lobbyPanel) lobbyPanel->DisableLeaveButton();
  Invoke("startSingleGame", 5);
}

void AutoMatching::startSingleGame() {
  Debug::Log("startSingleGame...................");
  // The earlier Disconnect may still be winding down, so the single-player start waits for the
  // layer to be idle.
  DoIfNetworkReady([this] {
    NetworkManager* nm = manager();
    if (!nm) return;
    Ref<NetworkManager> nmRef(nm);
    nm->StartSinglePlayerMode([nmRef] {
      if (nmRef) nmRef->ProgressToGameScene();
    });
  });
}

void AutoMatching::StopMatch() {
  // Cancels both the search timer and the five-second delay before the bot game, whichever is
  // pending.
  CancelInvoke();
  if (dumyLobbyPlayerList) dumyLobbyPlayerList->SetActive(false);
}

}  // namespace wv
