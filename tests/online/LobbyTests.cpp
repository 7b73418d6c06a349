// The room lobby in the real menu scene, against the in-process room server
// (and offline): the ways into a room, the ready rules, the start for every
// member, the lone player's fallback to bots and the faults around them.
#include "LobbyFixture.h"

#include "core/Text.h"
#include "core/Time.h"
#include "input/Input.h"
#include "profile/CountriesFlags.h"
#include "ui/UiDriver.h"
#include "math/Random.h"
#include "online/MultiInfoPanel.h"
#include "online/PlayerListEntry.h"
#include "profile/MConstants.h"
#include "profile/MultiPlayerGame.h"

namespace wv::test {
namespace {

const std::string kPanels = "Canvas/Panels/", kLobbyRows = "Canvas/Panels/Lobby/Players/Rows/";
using GameState = MultiLobbyPanel::GameState;

bool IsReady(const RoomPlayer& p) {
  const Value* v = p.customProperties().Find("IsPlayerReady");
  return v && v->isBool() && v->asBool();
}

}  // namespace

// VS BOTS: a local room with the player alone, the loading screen, and the
// arena of the rotation 4 seconds after the room was entered. Successive
// matches from entry 3 of five arenas use entries 3, 4, 0, 1.
TEST_F(LobbyScene, OfflinePlayLoadsTheArenasInRotation) {
  std::vector<std::string> played;
  for (int match = 0; match < 4; ++match) {
    EnterOnlineMenu();
    Click(kPanels + "OnlineModes/Offline");
    Step(2);
    EXPECT_TRUE(Shown("Canvas/Dialogs/Loading"));
    EXPECT_TRUE(lobby().isOffLine);
    EXPECT_TRUE(MultiPlayerGame::isSinglePlayer);
    ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
    EXPECT_TRUE(rooms().offlineMode());
    EXPECT_EQ(MConstants::CurrentGameMode, MConstants::GAME_MODES::MULTI_PLAYER);
    // Offline, the lobby screen is not shown: the loading screen stays up.
    EXPECT_NE(Panel(), MenuNames::PLAYER_LOBBY);
    float joined = Time::time();
    ASSERT_TRUE(StepUntil([&] { return !ActiveScene("UIScene"); }));
    EXPECT_NEAR(Time::time() - joined, 4.0f, 0.05f);
    played.push_back(ActiveSceneName());
    std::string err;
    ASSERT_TRUE(world.engine().LoadSceneNow("UIScene", &err)) << err;
    ASSERT_TRUE(StepUntil([&] { return !rooms().offlineMode() && rooms().state() == ClientState::Disconnected; }));
  }
  EXPECT_EQ(played, (std::vector<std::string>{kRoomArenas[3], kRoomArenas[4], kRoomArenas[0], kRoomArenas[1]}));
}

// Quick match with nobody else: alone in a new room, and 15 seconds after the
// button the bot rows are drawn one by one (roster order, 0.25 s apart), the
// room is left and the match goes on offline against the bots.
TEST_F(LobbyScene, AloneInQuickMatchForFifteenSecondsPlaysOfflineWithBotRows) {
  EnterOnlineMenu();
  float pressed = Time::time();
  ASSERT_TRUE(QuickMatch());
  EXPECT_EQ(rooms().playerList().size(), 1u);
  EXPECT_TRUE(rooms().isMasterClient());
  EXPECT_TRUE(Shown(kPanels + "Lobby/Leave"));
  EXPECT_EQ(rooms().currentRoom()->customProperties().GetInt("gameType"), 1);
  EXPECT_EQ(rooms().currentRoom()->maxPlayers(), 4);
  EXPECT_EQ(RowNames(kLobbyRows + "Humans", "Name"), (std::vector<std::string>{"Tester"}));

  // The wait counts from the press (the button acts on the next frame), connecting included.
  EXPECT_LE(lobby().StartTime - pressed, 2.5f / 60);
  ASSERT_TRUE(StepUntil([&] { return lobby().currentGameState == GameState::INGAME; }, 30));
  EXPECT_GE(Time::time() - lobby().StartTime, 15.0f);
  EXPECT_LT(Time::time() - lobby().StartTime, 15.0f + 1.5f / 60);
  ASSERT_FALSE(MultiPlayerGame::TempNamesList.empty());
  int bots = MultiPlayerGame::NO_AI_CAR;
  EXPECT_TRUE(bots == 2 || bots == 3);
  EXPECT_TRUE(MultiPlayerGame::isSinglePlayer);
  EXPECT_TRUE(RowNames(kLobbyRows + "Bots", "Name").empty());
  std::vector<std::string> expected;
  for (int i = 0; i < bots; ++i) {
    Wait(0.25f);
    expected.push_back(MultiPlayerGame::TempNamesList[static_cast<size_t>(i)].aiName);
    EXPECT_EQ(RowNames(kLobbyRows + "Bots", "Name"), expected) << "after " << (i + 1) * 0.25f << " s";
  }
  Wait(0.5f);
  EXPECT_EQ(RowNames(kLobbyRows + "Bots", "Name").size(), static_cast<size_t>(bots));
  // Every bot row reads ready and shows its roster flag.
  SceneObject* botRows = FindAny(kLobbyRows + "Bots");
  for (int i = 0; i < bots; ++i) {
    SceneObject* row = botRows->transform()->children()[static_cast<size_t>(i)]->gameObject();
    auto* entry = row->GetComponent<PlayerListEntry>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isDummy);
    EXPECT_EQ(entry->PlayerReadyButton->text, "Ready!");
    EXPECT_EQ(entry->PlayerCountry->sprite.name(),
              CountriesFlags::FlagName(MultiPlayerGame::TempNamesList[static_cast<size_t>(i)].aiCountry));
  }
  ASSERT_TRUE(StepUntil([&] { return rooms().offlineMode() && rooms().inRoom(); }));
  ASSERT_TRUE(StepUntil([&] { return !ActiveScene("UIScene"); }));
  EXPECT_EQ(ActiveSceneName(), kRoomArenas[3]);
}

// Two people: the lobby's own row goes ready 2 seconds after it shows; the
// master (the lobby, who made the room) loads the arena 5 seconds after the
// last ready flag arrived, closing and hiding the room, and the other member
// is told to load the same scene.
TEST_F(LobbyScene, TwoReadyPlayersStartFiveSecondsAfterTheLastReadyFlag) {
  EnterOnlineMenu();
  ASSERT_TRUE(QuickMatch());
  float shown = Time::time();
  Peer& other = AddPeer("Other");
  ASSERT_TRUE(other.client.JoinRandomRoom({{"gameType", Value(1)}}, 4));
  ASSERT_TRUE(StepUntil([&] { return other.joined; }));
  EXPECT_EQ(other.client.currentRoom()->name(), rooms().currentRoom()->name());
  ASSERT_TRUE(StepUntil([&] { return rooms().playerList().size() == 2; }));
  EXPECT_EQ(RowNames(kLobbyRows + "Humans", "Name"), (std::vector<std::string>{"Tester", "Other"}));

  ASSERT_TRUE(StepUntil([&] { return IsReady(rooms().localPlayer()); }));
  EXPECT_NEAR(Time::time() - shown, 2.0f, 0.2f);
  // Two people and the second not ready: no start, and no way out but the start.
  Wait(6);
  EXPECT_TRUE(ActiveScene("UIScene"));
  EXPECT_NE(lobby().currentGameState, GameState::READY_TO_GO);
  EXPECT_FALSE(Shown(kPanels + "Lobby/Leave"));

  ASSERT_TRUE(other.Ready(true));
  ASSERT_TRUE(StepUntil([&] { return lobby().currentGameState == GameState::READY_TO_GO; }));
  float lastReady = Time::time();
  EXPECT_EQ(TextOf(kPanels + "Lobby/StatusBand/Status"), "Ready....");
  ASSERT_TRUE(StepUntil([&] { return !ActiveScene("UIScene"); }));
  EXPECT_NEAR(Time::time() - lastReady, 5.0f, 0.05f);
  EXPECT_EQ(ActiveSceneName(), kRoomArenas[3]);
  EXPECT_EQ(MultiLobbyPanel::lastLevelLoadId, 4);
  ASSERT_TRUE(StepUntil([&] { return other.client.currentRoom() && !other.client.currentRoom()->isOpen(); }));
  EXPECT_FALSE(other.client.currentRoom()->isVisible());
  EXPECT_TRUE(StepUntil([&] { return other.client.currentRoom()->sceneName() == kRoomArenas[3]; }));
}

// The start check runs again when a member leaves and when the master
// changes, so a room whose last unready member (or whose master) leaves while
// the others are ready still starts; and a player left alone waits again.
TEST_F(LobbyScene, LeavingWhileOthersAreReadyDoesNotHangTheLobby) {
  struct Case {
    const char* what;
    bool lobbyMakesTheRoom;  // else a peer does and is the master
    const char* leaver;      // "unready", "master" or "other"
    bool starts;
  } cases[] = {
      {"an unready player leaves", true, "unready", true},
      {"the master leaves", false, "master", true},
      {"the only other player leaves", true, "other", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    peers.clear();
    std::string err;
    ASSERT_TRUE(world.engine().LoadSceneNow("UIScene", &err)) << err;
    ASSERT_TRUE(StepUntil([&] { return rooms().state() == ClientState::Disconnected; }));
    EnterOnlineMenu();
    Peer* master = nullptr;
    if (c.lobbyMakesTheRoom) {
      ASSERT_TRUE(QuickMatch());
    } else {
      master = &AddPeer("Master");
      RoomOptions o;
      o.maxPlayers = 4;
      o.customRoomProperties = {{"gameType", Value(1)}};
      o.customRoomPropertiesForLobby = {"gameType"};
      ASSERT_TRUE(master->client.CreateRoom("Room 7001", o));
      ASSERT_TRUE(StepUntil([&] { return master->joined; }));
      ASSERT_TRUE(master->Ready(true));
      ASSERT_TRUE(QuickMatch());
      EXPECT_FALSE(rooms().isMasterClient());
    }
    Peer& ready = AddPeer("Ready");
    ASSERT_TRUE(ready.client.JoinRoom(rooms().currentRoom()->name()));
    ASSERT_TRUE(StepUntil([&] { return ready.joined; }));
    ASSERT_TRUE(ready.Ready(true));
    Peer* unready = nullptr;
    if (std::string(c.leaver) == "unready") {
      unready = &AddPeer("Unready");
      ASSERT_TRUE(unready->client.JoinRoom(rooms().currentRoom()->name()));
      ASSERT_TRUE(StepUntil([&] { return unready->joined; }));
    }
    size_t members = 2 + (unready ? 1 : 0) + (master ? 1 : 0);
    ASSERT_TRUE(StepUntil([&] { return rooms().playerList().size() == members && IsReady(rooms().localPlayer()); }));
    Wait(1);
    if (std::string(c.leaver) == "other") {
      ASSERT_EQ(lobby().currentGameState, GameState::READY_TO_GO);
    } else {
      EXPECT_NE(lobby().currentGameState, GameState::READY_TO_GO);
    }

    Peer* leaver = std::string(c.leaver) == "unready" ? unready : std::string(c.leaver) == "master" ? master : &ready;
    ASSERT_TRUE(leaver->client.LeaveRoom());
    ASSERT_TRUE(StepUntil([&] { return rooms().playerList().size() == members - 1; }));
    if (std::string(c.leaver) == "master") {
      EXPECT_TRUE(rooms().isMasterClient());
    }
    Wait(5.2f);
    if (c.starts) {
      EXPECT_FALSE(ActiveScene("UIScene"));
    } else {
      EXPECT_TRUE(ActiveScene("UIScene"));
      EXPECT_EQ(lobby().currentGameState, GameState::LOBBY);
      EXPECT_TRUE(Shown(kPanels + "Lobby/Leave"));
      EXPECT_EQ(TextOf(kPanels + "Lobby/StatusBand/Status"), "Waiting for Players");
    }
  }
}

// A generated room name that another room already has is drawn again a few
// times; only when every try collides is the failure shown.
TEST_F(LobbyScene, ATakenRoomNameIsRetriedWithANewNumber) {
  struct Case {
    int tries;
    bool joins;
  } cases[] = {{4, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tries);
    peers.clear();
    std::string err;
    ASSERT_TRUE(world.engine().LoadSceneNow("UIScene", &err)) << err;
    ASSERT_TRUE(StepUntil([&] { return rooms().state() == ClientState::Disconnected; }));
    EnterOnlineMenu();
    // Friends match: connected, on the friends screen.
    Click(kPanels + "OnlineModes/Friends");
    ASSERT_TRUE(StepUntil([&] { return Panel() == MenuNames::FRIENDS_MATCH; }));
    // The name the lobby will draw first is taken.
    Random::InitState(4242);
    std::string first = "Room " + Str(Random::Range(1000, 10000));
    Peer& holder = AddPeer("Holder");
    ASSERT_TRUE(holder.client.CreateRoom(first, RoomOptions{}));
    ASSERT_TRUE(StepUntil([&] { return holder.joined; }));

    lobby().createNameTries = c.tries;
    Random::InitState(4242);
    lobby().OnCreateRoomButtonClicked();
    MultiInfoPanel* info = lobby().multiInfoPanel.get();
    if (c.joins) {
      ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
      EXPECT_NE(rooms().currentRoom()->name(), first);
      EXPECT_EQ(rooms().currentRoom()->name().rfind("Room ", 0), 0u);
      EXPECT_FALSE(info->shown());
    } else {
      ASSERT_TRUE(StepUntil([&] { return info->shown() && info->HeadingText->text == "Error!"; }));
      EXPECT_EQ(info->msgTextView->text, "Failed To Create Room");
      EXPECT_FALSE(rooms().inRoom());
    }
  }
}

// The create form: the typed name (or "Room " and a number when empty), and
// four seats whatever maximum was typed; its creator gets the lone player's
// fallback like a quick match.
TEST_F(LobbyScene, TheCreateFormMakesARoomForFour) {
  struct Case {
    std::string typedName, typedMax;
    bool generated;
  } cases[] = {{"Friday Derby", "8", false}, {"", "2", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typedName + " / " + c.typedMax);
    std::string err;
    ASSERT_TRUE(world.engine().LoadSceneNow("UIScene", &err)) << err;
    ASSERT_TRUE(StepUntil([&] { return rooms().state() == ClientState::Disconnected; }));
    EnterOnlineMenu();
    Click(kPanels + "OnlineModes/Friends");
    ASSERT_TRUE(StepUntil([&] { return Panel() == MenuNames::FRIENDS_MATCH; }));
    Click(kPanels + "FriendsMatch/CreateRoom");
    Step(2);
    ASSERT_EQ(Panel(), MenuNames::MULTI_PLAYER_ROOMS_CREATE);
    lobby().RoomNameInputField->SetText(c.typedName);
    lobby().MaxPlayersInputField->SetText(c.typedMax);
    Click(kPanels + "RoomCreate/Form/Create");
    ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
    const Room* room = rooms().currentRoom();
    if (c.generated) {
      ASSERT_EQ(room->name().rfind("Room ", 0), 0u);
      int n = std::stoi(room->name().substr(5));
      EXPECT_TRUE(n >= 1000 && n <= 9999) << room->name();
    } else {
      EXPECT_EQ(room->name(), c.typedName);
    }
    EXPECT_EQ(room->maxPlayers(), 4);
    EXPECT_TRUE(lobby().isQuickMatch);
    EXPECT_EQ(lobby().currentGameState, GameState::LOBBY);
  }
}

// The room list's name box joins the room of that name.
TEST_F(LobbyScene, TheNameBoxJoinsARoomByName) {
  Peer& host = AddPeer("Host");
  ASSERT_TRUE(host.client.CreateRoom("Typed Room", RoomOptions{}));
  ASSERT_TRUE(StepUntil([&] { return host.joined; }));
  EnterOnlineMenu();
  Click(kPanels + "OnlineModes/Friends");
  ASSERT_TRUE(StepUntil([&] { return Panel() == MenuNames::FRIENDS_MATCH; }));
  Click(kPanels + "FriendsMatch/RoomList");
  ASSERT_TRUE(StepUntil([&] { return Panel() == MenuNames::MULTI_PLAYER_ROOMS_LIST; }));
  lobby().joinNameInputField->SetText("  Typed Room ");
  Click(kPanels + "RoomList/Join");
  ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
  EXPECT_EQ(rooms().currentRoom()->name(), "Typed Room");
  EXPECT_EQ(RowNames(kLobbyRows + "Humans", "Name"), (std::vector<std::string>{"Host", "Tester"}));
}

// Joining a room by a name nobody has shows the failure and goes back from the room list.
TEST_F(LobbyScene, JoiningAMissingRoomByNameShowsTheFailure) {
  EnterOnlineMenu();
  Click(kPanels + "OnlineModes/Friends");
  ASSERT_TRUE(StepUntil([&] { return Panel() == MenuNames::FRIENDS_MATCH; }));
  Click(kPanels + "FriendsMatch/RoomList");
  ASSERT_TRUE(StepUntil([&] { return Panel() == MenuNames::MULTI_PLAYER_ROOMS_LIST; }));
  lobby().JoinRoomByName("Nobody's Room");
  MultiInfoPanel* info = lobby().multiInfoPanel.get();
  ASSERT_TRUE(StepUntil([&] { return info->shown() && info->HeadingText->text == "Error!"; }));
  EXPECT_EQ(info->msgTextView->text, "Failed To Join Room");
  EXPECT_EQ(Panel(), MenuNames::FRIENDS_MATCH);
  EXPECT_FALSE(rooms().inRoom());
}

// The room list shows open, visible rooms ("name", "players / max"), drops a
// room that closes at the next update, shows the empty note when none is
// left, and its join button joins the room.
TEST_F(LobbyScene, TheRoomListFollowsTheLobbyAndJoins) {
  Peer& a = AddPeer("Ann");
  Peer& b = AddPeer("Bob");
  RoomOptions four;
  four.maxPlayers = 4;
  ASSERT_TRUE(a.client.CreateRoom("Ann's Room", four));
  ASSERT_TRUE(b.client.CreateRoom("Bob's Room", four));
  ASSERT_TRUE(StepUntil([&] { return a.joined && b.joined; }));

  EnterOnlineMenu();
  Click(kPanels + "OnlineModes/Friends");
  ASSERT_TRUE(StepUntil([&] { return Panel() == MenuNames::FRIENDS_MATCH; }));
  Click(kPanels + "FriendsMatch/RoomList");
  const std::string rows = kPanels + "RoomList/Rooms/Rows";
  ASSERT_TRUE(StepUntil([&] { return RowNames(rows, "Name").size() == 2; }));
  EXPECT_EQ(Panel(), MenuNames::MULTI_PLAYER_ROOMS_LIST);
  EXPECT_EQ(RowNames(rows, "Name"), (std::vector<std::string>{"Ann's Room", "Bob's Room"}));
  EXPECT_EQ(RowNames(rows, "Players"), (std::vector<std::string>{"1 / 4", "1 / 4"}));
  EXPECT_FALSE(Shown(kPanels + "RoomList/Rooms/Empty"));

  ASSERT_TRUE(a.client.currentRoom()->SetIsOpen(false));
  ASSERT_TRUE(StepUntil([&] { return RowNames(rows, "Name") == std::vector<std::string>{"Bob's Room"}; }));
  size_t stack = menu().menusStack.size();
  ASSERT_TRUE(b.client.currentRoom()->SetIsVisible(false));
  ASSERT_TRUE(StepUntil([&] { return RowNames(rows, "Name").empty(); }));
  EXPECT_TRUE(Shown(kPanels + "RoomList/Rooms/Empty"));
  // Updates do not push the list onto the back stack again.
  EXPECT_EQ(menu().menusStack.size(), stack);

  ASSERT_TRUE(b.client.currentRoom()->SetIsVisible(true));
  ASSERT_TRUE(StepUntil([&] { return RowNames(rows, "Name").size() == 1; }));
  Step(2);
  Click(rows + "/RoomListEntry(Clone)/Join");
  ASSERT_TRUE(StepUntil([&] { return rooms().inRoom(); }));
  EXPECT_EQ(rooms().currentRoom()->name(), "Bob's Room");
  EXPECT_EQ(Panel(), MenuNames::PLAYER_LOBBY);
  EXPECT_FALSE(menu().isLeaveEnable);
}

// The leave button takes the player out of the room and back to the online
// menu; the back key works again.
TEST_F(LobbyScene, LeaveButtonLeavesTheRoomAndGoesBack) {
  EnterOnlineMenu();
  ASSERT_TRUE(QuickMatch());
  Input::InjectBack();
  Step(2);
  EXPECT_EQ(Panel(), MenuNames::PLAYER_LOBBY) << "the back key is off in the lobby";
  Click(kPanels + "Lobby/Leave");
  ASSERT_TRUE(StepUntil([&] { return !rooms().inRoom() && Panel() == MenuNames::MUlTIPLAYER_MODE_SELCT_MENU; }));
  EXPECT_TRUE(menu().isLeaveEnable);
  EXPECT_EQ(lobby().currentGameState, GameState::WAITING);
  EXPECT_TRUE(RowNames(kLobbyRows + "Humans", "Name").empty());
}

// The name chosen in the name dialog is the nickname others see in a room.
TEST_F(LobbyScene, TheNameDialogSetsTheRoomNickname) {
  profile().playerName = "Player";  // the field starts empty
  menu().showNameMenu();
  Step(2);
  Click("Canvas/Dialogs/PlayerName/Box/Name");
  Step(1);
  UiDriver::Type("Speedy");
  Step(1);
  Wait(2.1f);
  Click("Canvas/Dialogs/PlayerName/Box/Ok");
  Step(2);
  EXPECT_EQ(profile().playerName.value_or(""), "Speedy");
  EXPECT_EQ(rooms().nickName(), "Speedy");
  EnterOnlineMenu();
  ASSERT_TRUE(QuickMatch());
  EXPECT_EQ(rooms().localPlayer().nickName(), "Speedy");
  EXPECT_EQ(RowNames(kLobbyRows + "Humans", "Name"), (std::vector<std::string>{"Speedy"}));
}

}  // namespace wv::test
