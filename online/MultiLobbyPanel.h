#pragma once
// The room lobby of the menu scene: it takes the player from the online menu
// into a room of the room service (quick match, friends match by room list,
// named room, room name or invitation, or offline play against bots), shows
// the room's players until every one of them is ready, and has the room's
// master client load the arena for everybody. A quick-match player (or the
// creator of a room from the create form) still alone 15 seconds after
// choosing is moved to an offline match against bots, whose rows the lobby
// draws meanwhile. Always alive in the menu scene: it hears the room
// service's notices whichever panel is shown.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Object.h"
#include "core/Template.h"
#include "profile/SharedEnums.h"
#include "rooms/RoomCallbacks.h"
#include "rooms/RoomTypes.h"
#include "ui/InputField.h"
#include "ui/Text.h"

namespace wv {

class ChatManager;
class DumyLobbyPlayerList;
class MultiInfoPanel;
class RoomClient;

class MultiLobbyPanel : public RoomCallbacksComponent {
 public:
  enum class GameState { WAITING = 0, LOBBY = 1, READY_TO_GO = 2, INGAME = 3 };

  Ref<SceneObject> LoginPanel, InsideRoomPanel;
  Ref<Text> waitingText;
  Ref<SceneObject> Insideinner;      // parent of the player entries
  Ref<SceneObject> RoomListContent;  // parent of the room entries
  AssetRef<Template> RoomListEntryPrefab, PlayerListEntryPrefab;
  Ref<SceneObject> LeaveButton;
  std::map<std::string, Ref<SceneObject>> roomListEntries;
  // None until a room is joined.
  std::optional<std::map<int, Ref<SceneObject>>> playerListEntries;
  std::map<std::string, RoomInfo> cachedRoomList;
  PropertyTable expectedCustomRoomProperties;
  Ref<MultiInfoPanel> multiInfoPanel;
  bool isConnecting = false, isToCreateRoom = false, isToShowLobby = false;
  float waitToStartGame = 15;
  float StartTime = 0;
  GameState currentGameState = GameState::WAITING;
  std::vector<std::string> mEnvList;
  Ref<DumyLobbyPlayerList> dumyLobbyPlayerList;
  Ref<SceneObject> setNamePanel;
  bool isOffLine = false;
  static inline int lastLevelLoadId = 3;
  std::string levelsToLoad;
  bool isQuickMatch = false;
  Ref<InputField> RoomNameInputField, MaxPlayersInputField;
  Ref<SceneObject> roomListInfo;
  // The room's name and size over the player rows; the room-name box of the
  // room list; the chat that carries invitations.
  Ref<Text> roomNameText;
  Ref<InputField> joinNameInputField;
  Ref<ChatManager> chatManager;
  // Tries of a generated room name before a collision is shown as a failure.
  int createNameTries = 4;

  // The menu scene's lobby (null outside it).
  static MultiLobbyPanel* Find();

  void Awake() override;
  void Start() override;
  void Update() override;

  // Buttons and calls from other parts of the game.
  void OnLoginButtonClicked();
  void OnJoinRandomRoomButtonClicked();
  void OnOffLineButtonClicked();
  void OnRoomListButtonClicked();
  void ShowCreateRoom();
  void OnCreateRoomButtonClicked();
  void JoinRoomByName(std::string RoomName);
  void CreateRoomByName(std::string roomName, std::vector<std::string> expectedUsers);
  void OnLeaveGameButtonClicked();
  void OnStartGameButtonClicked();
  void DisconnectGame();
  void HandleBackButton();
  void showInfoPopup(std::string message);
  void hideInfoPopup();
  void showNameMenu();
  void showNamePanel(bool isHide);
  void SetActivePanel(std::string activePanel);
  void LocalPlayerPropertiesUpdated() {}
  void loadSinglePlayerLevel();
  // The room-name box of the room list.
  void OnJoinByNameClicked();
  // An accepted invitation: into that room, connecting (or leaving the room
  // the player is in) first when needed.
  void JoinInvitedRoom(std::string roomName);

  // The master's start check: every member has "IsPlayerReady" set and true.
  bool CheckPlayersReady() const;

  // Room service notices.
  void OnConnectedToMaster() override;
  void OnDisconnected(DisconnectCause cause) override;
  void OnJoinedLobby() override;
  void OnLeftLobby() override;
  void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override;
  void OnCreatedRoom() override;
  void OnCreateRoomFailed(ErrorCode code, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(ErrorCode code, const std::string& message) override;
  void OnJoinRandomFailed(ErrorCode code, const std::string& message) override;
  void OnLeftRoom() override;
  void OnPlayerEnteredRoom(const RoomPlayer& player) override;
  void OnPlayerLeftRoom(const RoomPlayer& player) override;
  void OnMasterClientSwitched(const RoomPlayer& newMaster) override;
  void OnRoomPropertiesUpdate(const PropertyTable& changed) override;
  void OnPlayerPropertiesUpdate(const RoomPlayer& player, const PropertyTable& changed) override;

 private:
  // A create request, kept so that a taken generated name can be tried again.
  struct PendingCreate {
    std::string name;
    RoomOptions options;
    std::vector<std::string> expectedUsers;
    bool generatedName = false;
    int tries = 1;
  };

  RoomClient* client() const;
  static std::string RandomRoomName();
  void chooseArena();
  void create(PendingCreate request);
  void addPlayerEntry(const RoomPlayer& player, bool applyProperties);
  void clearPlayerEntries();
  void rebuildRoomEntries();
  // The status line, the leave button and the start check; run on every
  // player-property change and again whenever the room's members or master change.
  void updateRoomState();
  void updateRoomTitle();
  void showPanel(MenuNames panel);
  void joinPendingRoom();

  std::optional<PendingCreate> pendingCreate_;
  std::string pendingInvitedRoom_;
  bool showRoomListOnUpdate_ = false;
  bool endingStaleSession_ = false;
};

}  // namespace wv
