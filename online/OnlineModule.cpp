/*
 * Describes the components of the online menu and the room match to the type registry: a type
 * name, then string names paired with member pointers. RegisterOnlineTypes fetches the registry
 * and passes it through three helpers, split into lobby, chat with friends, and arena. The strings
 * repeat the C++ names without the namespace. The compiler checks the pointers but not the
 * strings, so a renamed member stops the build here, while a mistyped string builds and registers
 * a different name.
 */
#include "online/OnlineModule.h"

#include "core/TypeRegistry.h"
#include "online/ChatManager.h"
#include "online/DumyLobbyPlayerList.h"
#include "online/Example.h"
#include "online/FriendListEntry.h"
#include "online/FriendListView.h"
#include "online/InvitationHandler.h"
#include "online/MultiInfoPanel.h"
#include "online/MultiLobbyPanel.h"
#include "online/MultiPlayerModeSelection.h"
#include "online/PlayerListEntry.h"
#include "online/RoomCarSync.h"
#include "online/RoomFreeDrive.h"
#include "online/RoomListEntry.h"
#include "online/RoomsAutopilot.h"

namespace wv {
namespace {

void RegisterLobby(TypeRegistry& r) {
  using S = MultiLobbyPanel::GameState;
  // The enum goes in ahead of the panel, whose currentGameState field has this type. Names and
  // values are paired by hand, "READY_TO_GO" with 2 for example, so an enumerator added to
  // GameState has no name in this table until it gets a pair here as well.
  r.EnumType<S>("MultiLobbyPanel.GameState", {{"WAITING", S::WAITING},
                                              {"LOBBY", S::LOBBY},
                                              {"READY_TO_GO", S::READY_TO_GO},
                                              {"INGAME", S::INGAME}});
  using L = MultiLobbyPanel;
  // Only part of the panel is listed. The two entry maps, cachedRoomList,
  // expectedCustomRoomProperties and the static lastLevelLoadId have no entry, nor do
  // CheckPlayersReady and the private helpers, so code that goes by these names cannot reach them.
  // Awake, Start, Update and the room service notices are virtual overrides, called through the
  // base class and not by a name given here. Fields with a default in the header, such as
  // waitToStartGame at 15 or createNameTries at 4, can be given another value through their entry.
  r.ComponentType<L>("MultiLobbyPanel")
      .field("LoginPanel", &L::LoginPanel)
      .field("InsideRoomPanel", &L::InsideRoomPanel)
      .field("waitingText", &L::waitingText)
      .field("Insideinner", &L::Insideinner)
      .field("RoomListContent", &L::RoomListContent)
      .field("RoomListEntryPrefab", &L::RoomListEntryPrefab)
      .field("PlayerListEntryPrefab", &L::PlayerListEntryPrefab)
      .field("LeaveButton", &L::LeaveButton)
      .field("multiInfoPanel", &L::multiInfoPanel)
      .field("isConnecting", &L::isConnecting)
      .field("isToCreateRoom", &L::isToCreateRoom)
      .field("isToShowLobby", &L::isToShowLobby)
      .field("waitToStartGame", &L::waitToStartGame)
      .field("StartTime", &L::StartTime)
      .field("currentGameState", &L::currentGameState)
      .field("mEnvList", &L::mEnvList)
      .field("dumyLobbyPlayerList", &L::dumyLobbyPlayerList)
      .field("setNamePanel", &L::setNamePanel)
      .field("isOffLine", &L::isOffLine)
      .field("levelsToLoad", &L::levelsToLoad)
      .field("isQuickMatch", &L::isQuickMatch)
      .field("RoomNameInputField", &L::RoomNameInputField)
      .field("MaxPlayersInputField", &L::MaxPlayersInputField)
      .field("roomListInfo", &L::roomListInfo)
      .field("roomNameText", &L::roomNameText)
      .field("joinNameInputField", &L::joinNameInputField)
      .field("chatManager", &L::chatManager)
      .field("createNameTries", &L::createNameTries)
      .method("OnLoginButtonClicked", &L::OnLoginButtonClicked)
      .method("OnJoinRandomRoomButtonClicked", &L::OnJoinRandomRoomButtonClicked)
      .method("OnOffLineButtonClicked", &L::OnOffLineButtonClicked)
      .method("OnRoomListButtonClicked", &L::OnRoomListButtonClicked)
      .method("ShowCreateRoom", &L::ShowCreateRoom)
      .method("OnCreateRoomButtonClicked", &L::OnCreateRoomButtonClicked)
      .method("JoinRoomByName", &L::JoinRoomByName)
      .method("CreateRoomByName", &L::CreateRoomByName)
      .method("OnLeaveGameButtonClicked", &L::OnLeaveGameButtonClicked)
      .method("OnStartGameButtonClicked", &L::OnStartGameButtonClicked)
      .method("DisconnectGame", &L::DisconnectGame)
      .method("HandleBackButton", &L::HandleBackButton)
      .method("showInfoPopup", &L::showInfoPopup)
      .method("hideInfoPopup", &L::hideInfoPopup)
      .method("showNameMenu", &L::showNameMenu)
      .method("showNamePanel", &L::showNamePanel)
      .method("SetActivePanel", &L::SetActivePanel)
      .method("LocalPlayerPropertiesUpdated", &L::LocalPlayerPropertiesUpdated)
      .method("loadSinglePlayerLevel", &L::loadSinglePlayerLevel)
      .method("OnJoinByNameClicked", &L::OnJoinByNameClicked)
      .method("JoinInvitedRoom", &L::JoinInvitedRoom);

  // Both methods can be bound by name, with different results: SelectMode runs LoadLevel and then
  // reports the choice to analytics, while a button bound straight to LoadLevel changes the mode
  // without a report.
  r.ComponentType<MultiPlayerModeSelection>("MultiPlayerModeSelection")
      .field("lobbyMain", &MultiPlayerModeSelection::lobbyMain)
      .method("SelectMode", &MultiPlayerModeSelection::SelectMode)
      .method("LoadLevel", &MultiPlayerModeSelection::LoadLevel);

  using P = PlayerListEntry;
  // The name "setReady" is also the string that PlayerListEntry::Start hands to Invoke for its
  // delayed call, so the two spellings have to stay alike. It differs from "SetPlayerReady" in
  // more than case: the first flips and publishes the flag, the second only draws the value it is
  // given. ApplyProperties and isOwn are called from C++ and have no entry.
  r.ComponentType<P>("PlayerListEntry")
      .field("PlayerNameText", &P::PlayerNameText)
      .field("PlayerColorImage", &P::PlayerColorImage)
      .field("PlayerCountry", &P::PlayerCountry)
      .field("PlayerReadyButton", &P::PlayerReadyButton)
      .field("PlayerReadyImage", &P::PlayerReadyImage)
      .field("readyColor", &P::readyColor)
      .field("ownerId", &P::ownerId)
      .field("isPlayerReady", &P::isPlayerReady)
      .field("isDummy", &P::isDummy)
      .method("Initialize", &P::Initialize)
      .method("setReady", &P::setReady)
      .method("SetPlayerReady", &P::SetPlayerReady)
      .method("SetCountry", &P::SetCountry)
      .method("SetPlayerAwatar", &P::SetPlayerAwatar)
      .method("SetCountrySpriteRandom", &P::SetCountrySpriteRandom);

  r.ComponentType<RoomListEntry>("RoomListEntry")
      .field("RoomNameText", &RoomListEntry::RoomNameText)
      .field("RoomPlayersText", &RoomListEntry::RoomPlayersText)
      .field("JoinRoomButton", &RoomListEntry::JoinRoomButton)
      .field("roomName", &RoomListEntry::roomName)
      .method("Initialize", &RoomListEntry::Initialize)
      .method("OnJoinRoomButtonClicked", &RoomListEntry::OnJoinRoomButtonClicked);

  r.ComponentType<MultiInfoPanel>("MultiInfoPanel")
      .field("msgTextView", &MultiInfoPanel::msgTextView)
      .field("cancelBtn", &MultiInfoPanel::cancelBtn)
      .field("HeadingText", &MultiInfoPanel::HeadingText)
      .field("Spinner", &MultiInfoPanel::Spinner)
      .method("ShowMessage", &MultiInfoPanel::ShowMessage)
      .method("ShowErrorMessage", &MultiInfoPanel::ShowErrorMessage)
      .method("HideInfo", &MultiInfoPanel::HideInfo)
      .method("showCrossBtn", &MultiInfoPanel::showCrossBtn);

  using D = DumyLobbyPlayerList;
  r.ComponentType<D>("DumyLobbyPlayerList")
      .field("PlayerLIstObject", &D::PlayerLIstObject)
      .field("index", &D::index)
      .field("DataContainer", &D::DataContainer)
      .method("DrawDummyPlayerList", &D::DrawDummyPlayerList)
      .method("setData", &D::setData);
}

// Only takes the addresses of members. None of the methods named below is called here, so
// registering opens no chat connection and starts no friend search.
void RegisterChatAndFriends(TypeRegistry& r) {
  // ConnectChat and Connect are separate entries for separate methods, so a caller by name has to
  // pick the one it means; neither string is an alias of the other.
  r.ComponentType<ChatManager>("ChatManager")
      .field("invitationHandler", &ChatManager::invitationHandler)
      .field("chatAppSettings", &ChatManager::chatAppSettings)
      .method("challengeFriend", &ChatManager::challengeFriend)
      .method("ConnectChat", &ChatManager::ConnectChat)
      .method("DisconnectChat", &ChatManager::DisconnectChat)
      .method("Connect", &ChatManager::Connect);
  r.ComponentType<InvitationHandler>("InvitationHandler")
      .field("msgTextView", &InvitationHandler::msgTextView)
      .field("roomToJoin", &InvitationHandler::roomToJoin)
      .field("roomText", &InvitationHandler::roomText)
      .field("lobby", &InvitationHandler::lobby)
      .method("ShowMessage", &InvitationHandler::ShowMessage)
      .method("OnAcceptInvitation", &InvitationHandler::OnAcceptInvitation)
      .method("Decline", &InvitationHandler::Decline);
  using F = FriendListView;
  r.ComponentType<F>("FriendListView")
      .field("ContentFeedback", &F::ContentFeedback)
      .field("UpdateStatusText", &F::UpdateStatusText)
      .field("inviteFriendInfosList", &F::inviteFriendInfosList)
      .field("FriendsLUT", &F::FriendsLUT)
      .field("inviteFriendBtn", &F::inviteFriendBtn)
      .field("fbloginMsg", &F::fbloginMsg)
      .field("rowsParent", &F::rowsParent)
      .field("rowPrefab", &F::rowPrefab)
      .field("friendIdInput", &F::friendIdInput)
      .field("ownIdText", &F::ownIdText)
      .field("lobby", &F::lobby)
      .field("lookUpSeconds", &F::lookUpSeconds)
      .method("FindFriends", &F::FindFriends)
      .method("Invite", &F::Invite)
      .method("JoinFriendRoom", &F::JoinFriendRoom)
      .method("AddFriend", &F::AddFriend)
      .method("RemoveFriend", &F::RemoveFriend)
      .method("CopyOwnId", &F::CopyOwnId);
  using E = FriendListEntry;
  r.ComponentType<E>("FriendListEntry")
      .field("NameText", &E::NameText)
      .field("OnlineMarker", &E::OnlineMarker)
      .field("OnlineText", &E::OnlineText)
      .field("RoomText", &E::RoomText)
      .field("JoinButton", &E::JoinButton)
      .field("InviteToggle", &E::InviteToggle)
      .field("RemoveButton", &E::RemoveButton)
      .field("userId", &E::userId)
      .method("OnJoinClicked", &E::OnJoinClicked)
      .method("OnRemoveClicked", &E::OnRemoveClicked);
  // The underscore in "_3DFlag" belongs to the name, because a C++ identifier cannot begin with a
  // digit; a lookup has to include it.
  r.ComponentType<Example>("Example")
      .field("Flag", &Example::Flag)
      .field("_3DFlag", &Example::_3DFlag)
      .field("CountryName", &Example::CountryName)
      .field("CountryList", &Example::CountryList)
      .field("GetLocation", &Example::GetLocation)
      .method("OnCountryChanged", &Example::OnCountryChanged)
      .method("OnGetLocation", &Example::OnGetLocation);
}

// F stands for RoomFreeDrive here and for FriendListView in the helper above. Such aliases end
// with their function, so a block of entries moved between helpers needs its alias moved too, or
// it names members of the wrong type.
void RegisterRoomMatch(TypeRegistry& r) {
  using F = RoomFreeDrive;
  r.ComponentType<F>("RoomFreeDrive")
      .field("arenaTitle", &F::arenaTitle)
      .field("roomCars", &F::roomCars)
      .field("spawnManager", &F::spawnManager)
      .field("statusLabel", &F::statusLabel)
      .field("menuScene", &F::menuScene)
      .method("Leave", &F::Leave);
  // Both numbers shape how a remote car follows its stream and can differ from peer to peer
  // without harm to the data. kSpeedRange is a compile-time constant with no entry: sender and
  // receiver must scale velocity by the same range, or the decoded speeds come out wrong.
  r.ComponentType<RoomCarSync>("RoomCarSync")
      .field("followRate", &RoomCarSync::followRate)
      .field("snapDistance", &RoomCarSync::snapDistance);
  // Names MenuAutopilot as the parent type and lists just the three fields added on top of it.
  // MenuAutopilot itself has no table in this module.
  r.ComponentType<RoomsAutopilot>("RoomsAutopilot")
      .base<MenuAutopilot>()
      .field("retries", &RoomsAutopilot::retries)
      .field("aloneSeconds", &RoomsAutopilot::aloneSeconds)
      .field("startJitter", &RoomsAutopilot::startJitter);
}

}  // namespace

// The three helpers sit in an unnamed namespace, so this is the only way to them from outside. A
// component added to the online module has to be listed in one of them to be registered by this
// call.
void RegisterOnlineTypes() {
  auto& r = TypeRegistry::Get();
  RegisterLobby(r);
  RegisterChatAndFriends(r);
  RegisterRoomMatch(r);
}

}  // namespace wv
