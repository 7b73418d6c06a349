/*
 * Takes the player from the menu into a match: connecting, finding or creating a room, waiting for
 * players, then loading the arena, online or offline against bots. Button handlers send a request
 * to RoomClient and mostly leave a flag or pending value behind; the matching callback reads it to
 * decide what comes next. Once in a room, updateRoomState and Update share currentGameState and
 * StartTime to time the start. The offline match reuses the same path, with isOffLine steering the
 * callbacks.
 */
#include "online/MultiLobbyPanel.h"

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "core/Time.h"
#include "math/Random.h"
#include "menus/MainMenuManager.h"
#include "online/ChatManager.h"
#include "online/DumyLobbyPlayerList.h"
#include "online/MultiInfoPanel.h"
#include "online/PlayerListEntry.h"
#include "online/RoomListEntry.h"
#include "online/RoomIdentity.h"
#include "profile/MConstants.h"
#include "profile/MultiPlayerGame.h"
#include "profile/StringBuilding.h"
#include "rooms/RoomClient.h"

namespace wv {
namespace {

// Also the size of rooms made from the create screen, not just of quick matches.
constexpr int kQuickMatchPlayers = 4;
// Four invited friends and the player.
constexpr int kInvitationPlayers = 5;
constexpr float kReadyToStartSeconds = 5;

MainMenuManager* Menu() { return MainMenuManager::Instance; }

void ShowMenu(MenuNames name) {
  if (MainMenuManager* m = Menu()) m->showMenu(name);
}

void ShowSubMenu(SubMenuNames name) {
  if (MainMenuManager* m = Menu()) m->showSubMenu(name);
}

// Used both to search for a room and to label the one made when the search fails, so the two must
// keep the same key and value type for players to find each other.
PropertyTable GameTypeFilter() {
  return PropertyTable{{"gameType", Value(static_cast<int64_t>(MultiPlayerGame::isLastManStandingMode ? 2 : 1))}};
}

}  // namespace

// Asks the menu for its panel first; the search through the scene is the fallback when there is no
// menu or its panel lacks this component.
MultiLobbyPanel* MultiLobbyPanel::Find() {
  if (MainMenuManager* m = Menu(); m && m->multiLobbyPanel)
    if (auto* lobby = m->multiLobbyPanel->GetComponent<MultiLobbyPanel>()) return lobby;
  return FindObjectOfType<MultiLobbyPanel>(true);
}

RoomClient* MultiLobbyPanel::client() const { return RoomClient::Main(); }

std::string MultiLobbyPanel::RandomRoomName() { return "Room " + Str(Random::Range(1000, 10000)); }

void MultiLobbyPanel::Awake() {
  if (RoomClient* c = client()) c->automaticallySyncScene = true;
}

void MultiLobbyPanel::Start() {
  RoomClient* c = client();
  if (!c) return;
  ApplyRoomIdentity(*c);
  // Back from a match: whatever session the arena left behind ends here, so
  // every way in starts from a fresh connection (as after leaving a match).
  if (c->offlineMode()) {
    // Set before the call so that OnDisconnected finds it and takes the notice as expected, not as
    // a lost connection.
    endingStaleSession_ = true;
    c->SetOfflineMode(false);
  } else if (c->isConnected() || c->state() != ClientState::Disconnected) {
    endingStaleSession_ = true;
    c->Disconnect();
  }
}

void MultiLobbyPanel::chooseArena() {
  if (mEnvList.empty()) return;
  int n = static_cast<int>(mEnvList.size());
  // Brings any stored index into range, negative ones too: with 3 arenas, -1 % 3 is -1, plus 3 is
  // 2, and 2 % 3 stays 2. A plain remainder would leave -1, which turns into a huge index in the
  // next line.
  lastLevelLoadId = ((lastLevelLoadId % n) + n) % n;
  levelsToLoad = mEnvList[static_cast<size_t>(lastLevelLoadId)];
}

// ---------------------------------------------------------------- login and connection

void MultiLobbyPanel::OnLoginButtonClicked() {
  // The arena is fixed here, before any room exists; the start methods later load levelsToLoad as
  // it stands. When already connected this moves straight on, otherwise it connects and
  // OnConnectedToMaster carries on from isConnecting.
  chooseArena();
  MConstants::CurrentGameMode = MConstants::GAME_MODES::MULTI_PLAYER;
  std::string name = MultiPlayerGame::getPlayerName();
  // OnDisconnected also comes through here on the way to an offline match, where isSinglePlayer
  // has to keep its value.
  if (!isOffLine) MultiPlayerGame::isSinglePlayer = false;
  RoomClient* c = client();
  if (c && c->isConnected()) {
    if (isQuickMatch) {
      OnJoinRandomRoomButtonClicked();
    } else {
      ShowMenu(MenuNames::FRIENDS_MATCH);
      hideInfoPopup();
    }
  } else if (name.empty()) {
    Debug::Log("Player Name is invalid.");
  } else if (c) {
    ApplyRoomIdentity(*c);
    c->SetNickName(name);
    // From here on a disconnect belongs to the new attempt. With the flag still set, a failed
    // connection would be swallowed without an error.
    endingStaleSession_ = false;
    // There is no social-network login here, so a profile that says it is
    // logged in through one still connects itself.
    if (c->ConnectUsingSettings()) showInfoPopup("Connecting....");
    // Tells OnConnectedToMaster that the player asked for this connection, and OnDisconnected that
    // someone is waiting for it.
    isConnecting = true;
  }
  // Update measures the wait for other players from this moment.
  StartTime = Time::time();
  currentGameState = GameState::LOBBY;
}

// Picks one follow-up, in order of priority: create screen, room list, invited room, quick match,
// friends screen. The last two need isConnecting, so coming back here after simply leaving a room
// opens nothing.
void MultiLobbyPanel::OnConnectedToMaster() {
  MultiPlayerGame::setAIData();
  if (chatManager) chatManager->ConnectChat();
  if (isToCreateRoom) {
    isToCreateRoom = false;
    ShowMenu(MenuNames::MULTI_PLAYER_ROOMS_CREATE);
    hideInfoPopup();
    isConnecting = false;
  } else if (isToShowLobby) {
    isToShowLobby = false;
    // Set before JoinLobby, since OnJoinedLobby and OnRoomListUpdate open the list only when they
    // find it set.
    showRoomListOnUpdate_ = true;
    if (RoomClient* c = client(); c && !c->inLobby()) c->JoinLobby();
    isConnecting = false;
  } else if (!pendingInvitedRoom_.empty()) {
    isConnecting = false;
    joinPendingRoom();
  } else if (isConnecting && isQuickMatch) {
    isConnecting = false;
    OnJoinRandomRoomButtonClicked();
  } else if (!isOffLine && isConnecting) {
    isConnecting = false;
    ShowMenu(MenuNames::FRIENDS_MATCH);
    hideInfoPopup();
  }
}

// Handles three cases in turn: the expected end of an old session, the switch to an offline match,
// and a connection that was really lost. The stale flag is used up even when isOffLine is set, and
// the offline switch then goes ahead.
void MultiLobbyPanel::OnDisconnected(DisconnectCause cause) {
  if (endingStaleSession_) {
    endingStaleSession_ = false;
    if (!isOffLine) return;
  }
  if (isOffLine) {
    // The online connection is gone by now, so offline mode can be turned on and the login path
    // run again. Both OnOffLineButtonClicked and Update rely on this step after they disconnect.
    if (RoomClient* c = client()) c->SetOfflineMode(true);
    OnLoginButtonClicked();
    return;
  }
  // Lost or refused: say so instead of leaving the player on a spinner, and
  // leave the in-room screen, which has no way out while the back key is off.
  bool wasWaiting = isConnecting || isToCreateRoom || isToShowLobby || !pendingInvitedRoom_.empty() ||
                    (multiInfoPanel && multiInfoPanel->shown());
  // wasWaiting has to be worked out before these flags are cleared, or the error below would
  // depend on the popup alone.
  isConnecting = isToCreateRoom = isToShowLobby = false;
  pendingInvitedRoom_.clear();
  pendingCreate_.reset();
  bool inLobbyScreen = Menu() && Menu()->currentMenuName == MenuNames::PLAYER_LOBBY;
  if (playerListEntries) clearPlayerEntries();
  currentGameState = GameState::WAITING;
  // The player's own disconnect still clears the state above but gets no error and no change of
  // screen.
  if (cause == DisconnectCause::DisconnectByClient) return;
  if (inLobbyScreen) {
    if (MainMenuManager* m = Menu()) {
      // OnJoinedRoom switched leaving off, so it must be back on before the menu is asked to go
      // back.
      m->isLeaveEnable = true;
      m->handleBackMenu();
    }
  }
  if (wasWaiting || inLobbyScreen) {
    bool unreachable = cause == DisconnectCause::ExceptionOnConnect || cause == DisconnectCause::InvalidAddress;
    if (multiInfoPanel) multiInfoPanel->ShowErrorMessage(unreachable ? "Cannot Reach The Server" : "Connection Lost");
  }
}

void MultiLobbyPanel::DisconnectGame() {
  if (RoomClient* c = client()) c->Disconnect();
}

// ---------------------------------------------------------------- quick match

void MultiLobbyPanel::OnJoinRandomRoomButtonClicked() {
  // The popup stays up once the request is accepted, until OnJoinedRoom or a failure deals with
  // it. If no request goes out, no callback would close it, so it is hidden here.
  showInfoPopup("joining  Room...");
  expectedCustomRoomProperties = GameTypeFilter();
  RoomClient* c = client();
  // Already in a room (or on the way): the request that got it there stands.
  if (!c || c->inRoom() || !c->JoinRandomRoom(expectedCustomRoomProperties, kQuickMatchPlayers)) hideInfoPopup();
}

// When no room can be joined, the player makes one and waits in it. The room carries the same
// gameType the search asked for and lists that key for the lobby, so another player's search can
// match it.
void MultiLobbyPanel::OnJoinRandomFailed(ErrorCode code, const std::string& message) {
  Debug::Log("OnJoinRandomFailed..........");
  RoomClient* c = client();
  if (!c || c->inRoom() || code == ErrorCode::AlreadyInRoom) return;
  (void)message;
  PendingCreate request;
  request.name = RandomRoomName();
  // Lets OnCreateRoomFailed replace the name if it is taken.
  request.generatedName = true;
  request.options.maxPlayers = kQuickMatchPlayers;
  request.options.isOpen = request.options.isVisible = true;
  request.options.customRoomProperties = GameTypeFilter();
  request.options.customRoomPropertiesForLobby = {"gameType"};
  create(std::move(request));
}

// ---------------------------------------------------------------- creating rooms

void MultiLobbyPanel::create(PendingCreate request) {
  RoomClient* c = client();
  // Stored before the call so that OnCreatedRoom and OnCreateRoomFailed can read it however soon
  // they run. The call itself uses the local request, which stays valid even if a callback resets
  // pendingCreate_.
  pendingCreate_ = request;
  if (!c || !c->CreateRoom(request.name, request.options, request.expectedUsers)) {
    // A refused request brings no callback to clear this, and a leftover could be mistaken for a
    // later room's request.
    pendingCreate_.reset();
    hideInfoPopup();
  }
}

void MultiLobbyPanel::ShowCreateRoom() {
  RoomClient* c = client();
  if (c && c->isConnectedToMaster() && c->isConnectedAndReady()) {
    ShowMenu(MenuNames::MULTI_PLAYER_ROOMS_CREATE);
  } else {
    // Remembered across the login: OnConnectedToMaster clears it and opens the create screen.
    isToCreateRoom = true;
    OnLoginButtonClicked();
  }
}

void MultiLobbyPanel::OnCreateRoomButtonClicked() {
  showInfoPopup("Creating  Room...");
  PendingCreate request;
  std::string typed = RoomNameInputField ? RoomNameInputField->text : "";
  // The typed maximum is read and the room is made for four all the same.
  std::string typedMax = MaxPlayersInputField ? MaxPlayersInputField->text : "";
  (void)typedMax;
  size_t b = typed.find_first_not_of(' '), e = typed.find_last_not_of(' ');
  typed = b == std::string::npos ? "" : typed.substr(b, e - b + 1);
  // A typed name is the player's choice, so if it is taken the player sees an error; a drawn name
  // may be swapped for another.
  request.generatedName = typed.empty();
  request.name = typed.empty() ? RandomRoomName() : typed;
  request.options.maxPlayers = kQuickMatchPlayers;
  create(std::move(request));
  // Brings the room under Update's fallback: a master still alone after waitToStartGame goes on to
  // an offline match.
  isQuickMatch = true;
  StartTime = Time::time();
  currentGameState = GameState::LOBBY;
}

void MultiLobbyPanel::CreateRoomByName(std::string roomName, std::vector<std::string> expectedUsers) {
  showInfoPopup("creating  room...");
  PendingCreate request;
  request.name = std::move(roomName);
  request.options.maxPlayers = kInvitationPlayers;
  // These ids serve twice: CreateRoom receives them with the request, and OnCreatedRoom sends each
  // one a chat invitation.
  request.expectedUsers = std::move(expectedUsers);
  create(std::move(request));
}

void MultiLobbyPanel::OnCreatedRoom() {
  // The friends a room was made for hear of it by chat.
  if (pendingCreate_ && chatManager && !pendingCreate_->expectedUsers.empty()) {
    // The name is cleaned for use in a message; if nothing is left of it, the text reads "A friend
    // invites you to a match".
    std::string from = CleanInvitationText(MultiPlayerGame::getPlayerName());
    std::string text = (from.empty() ? std::string("A friend") : from) + " invites you to a match";
    for (const std::string& id : pendingCreate_->expectedUsers)
      chatManager->challengeFriend(id, text, pendingCreate_->name);
  }
  // The request is done. Kept any longer, its ids and name could be used for another room.
  pendingCreate_.reset();
}

void MultiLobbyPanel::OnCreateRoomFailed(ErrorCode code, const std::string& message) {
  // A generated name another room already has: draw a new number a few
  // times before giving up.
  if (code == ErrorCode::RoomNameTaken && pendingCreate_ && pendingCreate_->generatedName &&
      pendingCreate_->tries < createNameTries) {
    // A copy is changed and handed to create, which stores it as the new pendingCreate_. The count
    // of tries travels inside it, so the limit holds across the whole chain of failures.
    PendingCreate again = *pendingCreate_;
    again.name = RandomRoomName();
    ++again.tries;
    Debug::Log("Room name taken, trying " + again.name);
    create(std::move(again));
    return;
  }
  pendingCreate_.reset();
  Debug::Log("OnCreateRoomFailed " + std::string(ErrorCodeName(code)) + " " + message);
  if (multiInfoPanel) multiInfoPanel->ShowErrorMessage("Failed To Create Room");
}

// ---------------------------------------------------------------- joining by name

void MultiLobbyPanel::JoinRoomByName(std::string RoomName) {
  // As with a random join, the popup waits for OnJoinedRoom or OnJoinRoomFailed unless the request
  // could not be sent.
  showInfoPopup("joining  Room...");
  RoomClient* c = client();
  if (!c || !c->JoinRoom(RoomName)) hideInfoPopup();
}

void MultiLobbyPanel::OnJoinByNameClicked() {
  std::string name = joinNameInputField ? joinNameInputField->text : "";
  size_t b = name.find_first_not_of(' '), e = name.find_last_not_of(' ');
  // Nothing but spaces: the click is ignored without a message.
  if (b == std::string::npos) return;
  JoinRoomByName(name.substr(b, e - b + 1));
}

void MultiLobbyPanel::JoinInvitedRoom(std::string roomName) {
  if (roomName.empty()) return;
  // Stored before anything is requested, because OnConnectedToMaster looks for it after a leave or
  // a login. A client that is connected but not yet ready matches none of the branches below, and
  // the name simply waits for that callback.
  pendingInvitedRoom_ = std::move(roomName);
  // Keeps Update from replacing the invited match with an offline one while the player waits
  // alone.
  isQuickMatch = false;
  RoomClient* c = client();
  if (!c) return;
  if (c->inRoom()) {
    // Out of this room first; the lobby tier is back with OnConnectedToMaster.
    c->LeaveRoom();
  } else if (c->isConnectedToMaster() && c->isConnectedAndReady()) {
    joinPendingRoom();
  } else if (!c->isConnected()) {
    OnLoginButtonClicked();
  }
}

void MultiLobbyPanel::joinPendingRoom() {
  std::string name = std::move(pendingInvitedRoom_);
  // A moved-from string has no guaranteed content. It must be empty here, or the next
  // OnConnectedToMaster would join the same room again.
  pendingInvitedRoom_.clear();
  JoinRoomByName(name);
}

void MultiLobbyPanel::OnJoinRoomFailed(ErrorCode code, const std::string& message) {
  Debug::Log("OnJoinRoomFailed " + std::string(ErrorCodeName(code)) + " " + message);
  if (multiInfoPanel) multiInfoPanel->ShowErrorMessage("Failed To Join Room");
  RoomClient* c = client();
  // Leaving the lobby also empties the cached room list through OnLeftLobby, so the list starts
  // fresh next time.
  if (c && c->inLobby()) c->LeaveLobby();
  // Back from the room list the join was made from.
  if (MainMenuManager* m = Menu(); m && m->currentMenuName == MenuNames::MULTI_PLAYER_ROOMS_LIST) m->handleBackMenu();
}

// ---------------------------------------------------------------- room list

void MultiLobbyPanel::OnRoomListButtonClicked() {
  // Three ways in: already in the lobby, the list opens at once; lobby join accepted, it opens
  // when a lobby callback arrives; otherwise isToShowLobby carries the wish through a login.
  RoomClient* c = client();
  if (c && c->inLobby()) {
    showPanel(MenuNames::MULTI_PLAYER_ROOMS_LIST);
  } else if (c && c->JoinLobby()) {
    showRoomListOnUpdate_ = true;
    showInfoPopup("Loading....");
  } else {
    isToShowLobby = true;
    OnLoginButtonClicked();
  }
}

void MultiLobbyPanel::showPanel(MenuNames panel) {
  // Once: a panel already shown is not pushed onto the back stack again.
  if (MainMenuManager* m = Menu(); m && m->currentMenuName != panel) m->showMenu(panel);
}

// This and OnRoomListUpdate share showRoomListOnUpdate_: whichever runs first clears it and opens
// the list, and the other leaves the screen alone.
void MultiLobbyPanel::OnJoinedLobby() {
  if (!showRoomListOnUpdate_) return;
  showRoomListOnUpdate_ = false;
  hideInfoPopup();
  showPanel(MenuNames::MULTI_PLAYER_ROOMS_LIST);
}

void MultiLobbyPanel::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
  hideInfoPopup();
  // Updates keep coming while the player is elsewhere; only a list the
  // player asked for takes the screen.
  if (showRoomListOnUpdate_) {
    showRoomListOnUpdate_ = false;
    showPanel(MenuNames::MULTI_PLAYER_ROOMS_LIST);
  }
  // Updates are merged, not taken as the full list. With A and B cached, an update holding a
  // closed B and an open C leaves A and C; rooms it does not mention stay.
  for (const RoomInfo& info : rooms) {
    if (info.isOpen && info.isVisible && !info.removedFromList) cachedRoomList[info.name] = info;
    else cachedRoomList.erase(info.name);
  }
  rebuildRoomEntries();
}

// Rows are thrown away and built again from cachedRoomList, so the cache must be up to date before
// this is called.
void MultiLobbyPanel::rebuildRoomEntries() {
  for (auto& [name, entry] : roomListEntries)
    if (entry) Destroy(entry.get());
  roomListEntries.clear();
  if (RoomListEntryPrefab && RoomListContent)
    for (auto& [name, info] : cachedRoomList) {
      SceneObject* row = SceneObject::Instantiate(*RoomListEntryPrefab, RoomListContent->transform());
      row->transform()->SetLocalScale(Vector3::one());
      if (auto* entry = row->GetComponent<RoomListEntry>())
        entry->Initialize(info.name, info.playerCount, info.maxPlayers);
      roomListEntries[name] = row;
    }
  if (roomListInfo) roomListInfo->SetActive(cachedRoomList.empty());
}

void MultiLobbyPanel::OnLeftLobby() {
  // Later updates are merged into the cache, so entries kept from an old lobby would show rooms
  // that may be gone.
  cachedRoomList.clear();
  rebuildRoomEntries();
}

// ---------------------------------------------------------------- offline against bots

void MultiLobbyPanel::OnOffLineButtonClicked() {
  chooseArena();
  MConstants::CurrentGameMode = MConstants::GAME_MODES::MULTI_PLAYER;
  // Must be set before Disconnect, since OnDisconnected reads it to choose between going offline
  // and reporting a lost connection.
  isOffLine = true;
  MultiPlayerGame::isSinglePlayer = true;
  ShowSubMenu(SubMenuNames::LOADING);
  RoomClient* c = client();
  if (c && c->isConnected() && !c->offlineMode()) {
    c->Disconnect();  // the disconnected notice goes on from here
  } else if (c) {
    if (!c->offlineMode()) c->SetOfflineMode(true);
    OnJoinRandomRoomButtonClicked();
    isConnecting = true;
  }
  StartTime = Time::time();
  currentGameState = GameState::LOBBY;
}

void MultiLobbyPanel::loadSinglePlayerLevel() {
  // Moves the index on for the next chooseArena. The level loaded below was already chosen, so
  // this match is not affected. With 3 arenas, 2 wraps to 0.
  if (!mEnvList.empty()) lastLevelLoadId = (lastLevelLoadId + 1) % static_cast<int>(mEnvList.size());
  if (RoomClient* c = client(); c && !levelsToLoad.empty()) c->LoadLevel(levelsToLoad);
  if (waitingText) waitingText->SetText("Ready....");
}

// ---------------------------------------------------------------- in the room

void MultiLobbyPanel::addPlayerEntry(const RoomPlayer& player, bool applyProperties) {
  // Rows are keyed by actor number; adding a player who already has one destroys the old row
  // first, so nobody is listed twice.
  if (!PlayerListEntryPrefab || !Insideinner) return;
  if (!playerListEntries) playerListEntries.emplace();
  auto& entries = *playerListEntries;
  if (auto it = entries.find(player.actorNumber()); it != entries.end() && it->second) Destroy(it->second.get());
  SceneObject* row = SceneObject::Instantiate(*PlayerListEntryPrefab, Insideinner->transform());
  row->transform()->SetLocalScale(Vector3::one());
  if (auto* entry = row->GetComponent<PlayerListEntry>()) {
    entry->Initialize(player.actorNumber(), player.nickName());
    if (applyProperties) entry->ApplyProperties(player.customProperties());
  }
  entries[player.actorNumber()] = row;
}

void MultiLobbyPanel::clearPlayerEntries() {
  if (playerListEntries)
    for (auto& [actor, entry] : *playerListEntries)
      if (entry) Destroy(entry.get());
  // Resets the optional instead of just emptying the map, so the callbacks that test it skip their
  // row work until a room is joined again.
  playerListEntries.reset();
}

void MultiLobbyPanel::OnJoinedRoom() {
  Debug::Log("OnJoinedRoom========= ");
  RoomClient* c = client();
  if (!c) return;
  if (!isOffLine) {
    if (LeaveButton) LeaveButton->SetActive(true);
    ShowMenu(MenuNames::PLAYER_LOBBY);
    // Turns off the menu's way back while in the room. HandleBackButton and OnDisconnected turn it
    // on again, and any new way out of the room has to do the same.
    if (MainMenuManager* m = Menu()) m->isLeaveEnable = false;
  }
  if (!playerListEntries) playerListEntries.emplace();
  // Players already here may have set their properties, such as being ready, so these are applied
  // at once.
  for (const RoomPlayer& p : c->playerList()) addPlayerEntry(p, true);
  c->SetLocalPlayerProperties({{MultiPlayerGame::PLAYER_LOADED_LEVEL, Value(false)}});
  hideInfoPopup();
  updateRoomTitle();
  if (waitingText) waitingText->SetText("Waiting for Players");
  if (isOffLine) {
    ShowSubMenu(SubMenuNames::LOADING);
    // Four seconds on the loading screen before the offline match loads.
    Invoke("loadSinglePlayerLevel", 4);
  }
}

void MultiLobbyPanel::updateRoomTitle() {
  if (!roomNameText) return;
  RoomClient* c = client();
  const Room* room = c ? c->currentRoom() : nullptr;
  // The room's name comes from whoever made it: shown without markup.
  roomNameText->SetText(room ? StringBuilding::StripMarkup(room->name()) + "   " + Str(room->playerCount()) + " / " +
                                   Str(room->maxPlayers())
                             : std::string());
}

void MultiLobbyPanel::OnPlayerEnteredRoom(const RoomPlayer& player) {
  // The row starts without properties; changes reach it through OnPlayerPropertiesUpdate.
  addPlayerEntry(player, false);
  updateRoomTitle();
}

void MultiLobbyPanel::OnPlayerLeftRoom(const RoomPlayer& player) {
  if (playerListEntries) {
    auto it = playerListEntries->find(player.actorNumber());
    if (it != playerListEntries->end()) {
      if (it->second) Destroy(it->second.get());
      playerListEntries->erase(it);
    }
  }
  updateRoomTitle();
  // The one who left may have been the last one not ready, or the master.
  updateRoomState();
}

void MultiLobbyPanel::OnMasterClientSwitched(const RoomPlayer& newMaster) {
  (void)newMaster;
  // The new master takes over the start check from here.
  updateRoomState();
}

void MultiLobbyPanel::OnPlayerPropertiesUpdate(const RoomPlayer& player, const PropertyTable& changed) {
  if (playerListEntries) {
    auto it = playerListEntries->find(player.actorNumber());
    if (it != playerListEntries->end() && it->second)
      if (auto* entry = it->second->GetComponent<PlayerListEntry>()) entry->ApplyProperties(changed);
  }
  updateRoomState();
}

// Works out the buttons, the waiting text and the start state from the current player count. It is
// run again after a player leaves, the master changes or properties change, and Update then acts
// on the state it sets.
void MultiLobbyPanel::updateRoomState() {
  RoomClient* c = client();
  if (!c || !c->inRoom()) return;
  int players = static_cast<int>(c->playerList().size());
  if (players > 1 && LeaveButton) {
    LeaveButton->SetActive(false);
    if (waitingText) waitingText->SetText("Connecting....");
  } else {
    if (waitingText) waitingText->SetText("Waiting for Players");
  }
  if (players <= 1) {
    // Alone again: the way out comes back, and a start that was due waits
    // for company (or the offline fallback) from now on.
    if (LeaveButton && !isOffLine && currentGameState != GameState::INGAME) LeaveButton->SetActive(true);
    if (currentGameState == GameState::READY_TO_GO) {
      currentGameState = GameState::LOBBY;
      StartTime = Time::time();
    }
    return;
  }
  if (CheckPlayersReady()) {
    // Update counts the start delay from here. The time is set again on each pass that finds
    // everyone ready: ready at 20 and another update at 23 means a start at 28, not 25.
    StartTime = Time::time();
    if (waitingText) waitingText->SetText("Ready....");
    currentGameState = GameState::READY_TO_GO;
  }
}

// True on the master client alone, so the other clients do not time the start themselves. A ready
// property that is missing or not a bool counts as not ready; the type is tested before asBool
// because the value is set by another player's client.
bool MultiLobbyPanel::CheckPlayersReady() const {
  RoomClient* c = client();
  if (!c || !c->isMasterClient()) return false;
  for (const RoomPlayer& p : c->playerList()) {
    const Value* ready = p.customProperties().Find(MultiPlayerGame::PLAYER_READY);
    if (!ready || !ready->isBool() || !ready->asBool()) return false;
  }
  return true;
}

void MultiLobbyPanel::OnRoomPropertiesUpdate(const PropertyTable& changed) {
  const Value* loading = changed.Find(MultiPlayerGame::PLAYER_LOADING);
  // Reacts to a change that sets the value to true; a missing value, another type or false is
  // ignored.
  if (loading && loading->isBool() && loading->asBool()) ShowSubMenu(SubMenuNames::LOADING);
}

// Runs two timed starts, both on the master: alone too long in a quick match leads to an offline
// match, and everyone ready for kReadyToStartSeconds starts the online one. Each branch moves
// currentGameState to INGAME first, so the next frame does not fire it again.
void MultiLobbyPanel::Update() {
  RoomClient* c = client();
  if (!c || !c->inRoom()) return;
  int players = static_cast<int>(c->playerList().size());
  float now = Time::time();
  if (isQuickMatch && c->isMasterClient() && now >= StartTime + waitToStartGame &&
      currentGameState == GameState::LOBBY && players <= 1 && !c->offlineMode()) {
    currentGameState = GameState::INGAME;
    if (waitingText) waitingText->SetText("Connecting....");
    if (dumyLobbyPlayerList) dumyLobbyPlayerList->DrawDummyPlayerList();
    if (LeaveButton) LeaveButton->SetActive(false);
    // Set before leaving, because both callbacks read it: OnLeftRoom then stays on this screen,
    // and OnDisconnected goes on to offline mode.
    isOffLine = true;
    c->LeaveRoom();
    c->Disconnect();  // the disconnected notice starts the offline match
  } else if (c->isMasterClient() && now >= StartTime + kReadyToStartSeconds &&
             currentGameState == GameState::READY_TO_GO && players > 1) {
    currentGameState = GameState::INGAME;
    OnStartGameButtonClicked();
  }
}

void MultiLobbyPanel::OnStartGameButtonClicked() {
  RoomClient* c = client();
  if (!mEnvList.empty()) lastLevelLoadId = (lastLevelLoadId + 1) % static_cast<int>(mEnvList.size());
  if (c && c->currentRoom()) {
    // Closed and hidden before the level loads, so that nobody joins or finds the room once the
    // match is starting.
    c->currentRoom()->SetIsOpen(false);
    c->currentRoom()->SetIsVisible(false);
  }
  ShowSubMenu(SubMenuNames::LOADING);
  if (c && !levelsToLoad.empty()) c->LoadLevel(levelsToLoad);
}

// ---------------------------------------------------------------- leaving

void MultiLobbyPanel::OnLeaveGameButtonClicked() {
  RoomClient* c = client();
  if (c && c->inRoom()) {
    // The popup stays until OnLeftRoom, which goes back through HandleBackButton and hides it.
    showInfoPopup("Quiting Room...");
    c->LeaveRoom();
  }
}

void MultiLobbyPanel::OnLeftRoom() {
  clearPlayerEntries();
  // Neither of Update's timed starts matches WAITING, so a countdown from the old room cannot
  // carry over into the next.
  currentGameState = GameState::WAITING;
  updateRoomTitle();
  // Back from the lobby screen; a room left behind by the last match (ended
  // as the menu starts) or left from another screen takes nobody anywhere.
  MainMenuManager* m = Menu();
  if (!isOffLine && !endingStaleSession_ && m && m->currentMenuName == MenuNames::PLAYER_LOBBY) HandleBackButton();
}

void MultiLobbyPanel::HandleBackButton() {
  MainMenuManager* m = Menu();
  // Has to come before handleBackMenu, as leaving was switched off on entering the room.
  if (m) m->isLeaveEnable = true;
  hideInfoPopup();
  if (m) m->handleBackMenu();
}

// ---------------------------------------------------------------- popups and panels

void MultiLobbyPanel::showInfoPopup(std::string message) {
  if (multiInfoPanel) multiInfoPanel->ShowMessage(std::move(message));
}

void MultiLobbyPanel::hideInfoPopup() {
  // Closes the popup whatever it shows, an error included.
  if (multiInfoPanel) multiInfoPanel->gameObject()->SetActive(false);
}

void MultiLobbyPanel::showNameMenu() {
  if (MainMenuManager* m = Menu()) m->showNameMenu();
}

void MultiLobbyPanel::showNamePanel(bool isHide) {
  // The parameter works against its name: true opens the panel and false does nothing.
  if (!isHide) return;
  // The name panel is one of the main menu's dialogs: opened through it, the
  // back key and its close button work on it as on any dialog.
  if (MainMenuManager* m = Menu()) m->showNameMenu();
  else if (setNamePanel) setNamePanel->SetActive(true);
}

// Panels are matched by object name, so renaming one in the scene breaks the match; a name that
// fits neither hides both.
void MultiLobbyPanel::SetActivePanel(std::string activePanel) {
  if (LoginPanel) LoginPanel->SetActive(LoginPanel->name() == activePanel);
  if (InsideRoomPanel) InsideRoomPanel->SetActive(InsideRoomPanel->name() == activePanel);
}

}  // namespace wv
