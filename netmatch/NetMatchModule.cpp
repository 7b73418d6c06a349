/*
 * Tells the type registry about the session, lobby and menu components, giving their fields,
 * methods and enum values string names. It also ties the network calls of the two player classes
 * to the functions that run them. RegisterNetMatchTypes is the single entry point and passes one
 * registry through three helpers, split by subject. A member left out here still works from C++
 * but cannot be found by name through these registrations.
 */
#include "netmatch/NetMatchModule.h"

#include "core/TypeRegistry.h"
#include "menus/MainMenuManager.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"
#include "netlayer/NetCalls.h"
#include "netmatch/AutoMatching.h"
#include "netmatch/CreateGame.h"
#include "netmatch/Fader.h"
#include "netmatch/HostLobbyView.h"
#include "netmatch/LoadingModal.h"
#include "netmatch/LobbyInfoPanel.h"
#include "netmatch/LobbyNetworkPlayer.h"
#include "netmatch/LobbyPanel.h"
#include "netmatch/LobbyPlayer.h"
#include "netmatch/LobbyPlayerList.h"
#include "netmatch/LobbyServerEntry.h"
#include "netmatch/LobbyServerList.h"
#include "netmatch/MatchBackKey.h"
#include "netmatch/MatchmakingAutopilot.h"
#include "netmatch/MultiPlayerMenuManager.h"
#include "netmatch/NetworkManager.h"
#include "netmatch/NetworkVehiclePlayer.h"

namespace wv {
namespace {

// The strings are what a lookup by name goes by. Renaming a C++ member while keeping its string
// leaves such lookups working; changing the string breaks them.
void RegisterSession(TypeRegistry& r) {
  // Each pair links a name to a value for lookups between the two. A new enumerator needs its own
  // pair, or the registry has no name for it.
  r.EnumType<SceneChangeMode>("SceneChangeMode", {{"None", SceneChangeMode::None},
                                                  {"Game", SceneChangeMode::Game},
                                                  {"Menu", SceneChangeMode::Menu}});
  r.EnumType<NetworkState>("NetworkState", {{"Inactive", NetworkState::Inactive},
                                            {"Pregame", NetworkState::Pregame},
                                            {"Connecting", NetworkState::Connecting},
                                            {"InLobby", NetworkState::InLobby},
                                            {"InGame", NetworkState::InGame}});
  r.EnumType<NetworkGameType>("NetworkGameType", {{"Matchmaking", NetworkGameType::Matchmaking},
                                                  {"Direct", NetworkGameType::Direct},
                                                  {"Singleplayer", NetworkGameType::Singleplayer}});
  using N = NetworkManager;
  // Lists the manager's settings and the actions that can be called by name. Its running values,
  // such as state and connectedPlayers, are left out and are reached from C++ alone.
  r.ComponentType<N>("NetworkManager")
      .field("currentSceneName", &N::currentSceneName)
      .field("m_MultiplayerMaxPlayers", &N::m_MultiplayerMaxPlayers)
      .field("m_NetworkPlayerPrefab", &N::m_NetworkPlayerPrefab)
      .field("spawnPrefabs", &N::spawnPrefabs)
      .field("teardownTimeout", &N::teardownTimeout)
      .method("Disconnect", &N::Disconnect)
      .method("DisconnectAndReturnToMenu", &N::DisconnectAndReturnToMenu)
      .method("ReturnToMenu", &N::ReturnToMenu)
      .method("ProgressToGameScene", &N::ProgressToGameScene)
      .method("StartMatchingmakingClient", &N::StartMatchingmakingClient);

  using F = Fader;
  // The method names differ from the C++ ones here: "FadeIn" reaches FadeInDefault and "FadeOut"
  // reaches FadeOutDefault. Search for both spellings before renaming either.
  r.ComponentType<F>("Fader")
      .field("canvasGroup", &F::canvasGroup)
      .field("fadeInDuration", &F::fadeInDuration)
      .field("fadeOutDuration", &F::fadeOutDuration)
      .method("FadeIn", &F::FadeInDefault)
      .method("FadeOut", &F::FadeOutDefault);
  r.ComponentType<LoadingModal>("LoadingModal").field("fader", &LoadingModal::fader);
}

// Both player classes are registered in two ways: as components with named members, and as owners
// of network calls. A new call needs its Command or Rpc line here as well as its id constant and
// Run function.
void RegisterLobbyPlayer(TypeRegistry& r) {
  using L = LobbyNetworkPlayer;
  // Naming NetworkBehaviour as the base lets the registry relate the class to its parent type.
  r.ComponentType<L>("LobbyNetworkPlayer")
      .base<NetworkBehaviour>()
      .field("m_PlayerColor", &L::m_PlayerColor)
      .field("m_LobbyPrefab", &L::m_LobbyPrefab)
      .field("m_TankPrefab", &L::m_TankPrefab)
      .method("CmdSetReady", &L::CmdSetReady)
      .method("OnEnterGameScene", &L::OnEnterGameScene)
      .method("OnEnterLobbyScene", &L::OnEnterLobbyScene);
  // The id, the name and the Run function on a line must belong to the same call. Pairing
  // kCmdSetReady with RunCmdNameChanged, for example, would give one call's arguments to the code
  // of another.
  NetCalls::Command(L::kCmdSetReady, "CmdSetReady", &L::RunCmdSetReady);
  NetCalls::Command(L::kCmdSetInitialValues, "CmdSetInitialValues", &L::RunCmdSetInitialValues);
  NetCalls::Command(L::kCmdClientReadyInGameScene, "CmdClientReadyInGameScene", &L::RunCmdClientReadyInGameScene);
  NetCalls::Command(L::kCmdVehicleId, "CmdVehicleId", &L::RunCmdVehicleId);
  NetCalls::Command(L::kCmdNameChanged, "CmdNameChanged", &L::RunCmdNameChanged);
  // Rpc calls are registered apart from commands, and the prefix of the constant tells which kind
  // it is. Of this class's seven calls, five are commands and two are Rpcs.
  NetCalls::Rpc(L::kRpcPrepareForLoad, "RpcPrepareForLoad", &L::RunRpcPrepareForLoad);
  NetCalls::Rpc(L::kRpcSetGameSettings, "RpcSetGameSettings", &L::RunRpcSetGameSettings);

  using V = NetworkVehiclePlayer;
  // Just the name is open as a field, and no method is listed; driving, lights and firing go
  // through the calls below.
  r.ComponentType<V>("NetworkVehiclePlayer").base<NetworkBehaviour>().field("name", &V::name);
  NetCalls::Command(V::kCmdVehicleInputs, "CmdVehicleInputs", &V::RunCmdVehicleInputs);
  NetCalls::Command(V::kCmdVehicleLights, "CmdVehicleLights", &V::RunCmdVehicleLights);
  NetCalls::Command(V::kCmdVehicleTransform, "CmdVehicleTransform", &V::RunCmdVehicleTransform);
  NetCalls::Command(V::kCmdVehicleConfigurations, "CmdVehicleConfigurations", &V::RunCmdVehicleConfigurations);
  // Firing has two separate entries, this command and the Rpc of nearly the same name below. Each
  // has its own constant and Run function, so a change to what one carries does not change the
  // other.
  NetCalls::Command(V::kCmdFire, "CmdFire", &V::RunCmdFire);
  NetCalls::Rpc(V::kRpcOnPickupCollected, "RpcOnPickupCollected", &V::RunRpcOnPickupCollected);
  NetCalls::Rpc(V::kRpcFire, "RpcFire", &V::RunRpcFire);
}

void RegisterMenus(TypeRegistry& r) {
  // MultiPlayerMenuManager uses the numeric value as an index into menusList. Reordering these
  // pairs is harmless, but renumbering the enumerators would make each name open a different
  // panel.
  r.EnumType<MultiPlayerMenuNames>("MultiPlayerMenuNames", {{"MULTI_MENU", MultiPlayerMenuNames::MULTI_MENU},
                                                            {"CREATE_GAME", MultiPlayerMenuNames::CREATE_GAME},
                                                            {"FIND_GAME", MultiPlayerMenuNames::FIND_GAME},
                                                            {"LOBBY_MENU", MultiPlayerMenuNames::LOBBY_MENU}});
  using A = AutoMatching;
  // The string "dumyLobbyPlayerList" repeats the member's spelling exactly. Correcting it in just
  // this place would break lookups under the present name.
  r.ComponentType<A>("AutoMatching")
      .field("m_NetManager", &A::m_NetManager)
      .field("m_MenuUi", &A::m_MenuUi)
      .field("waitToStartGame", &A::waitToStartGame)
      .field("dumyLobbyPlayerList", &A::dumyLobbyPlayerList)
      .field("lobbyPanel", &A::lobbyPanel)
      .method("startMatch", &A::startMatch)
      .method("StopMatch", &A::StopMatch)
      .method("OnSinglePlayerClicked", &A::OnSinglePlayerClicked)
      .method("startSingleGame", &A::startSingleGame);
  using C = CreateGame;
  r.ComponentType<C>("CreateGame")
      .field("m_MatchNameInput", &C::m_MatchNameInput)
      .field("m_NetManager", &C::m_NetManager)
      .method("OnCreateClicked", &C::OnCreateClicked)
      .method("OnBackClicked", &C::OnBackClicked);
  using M = MultiPlayerMenuManager;
  // The stack and the current menu name are not registered: Awake begins the stack from the
  // member's default, MULTI_MENU. ShowInfoPopup is absent too; it is overloaded, so a plain
  // &M::ShowInfoPopup would not tell the compiler which version to bind.
  r.ComponentType<M>("MultiPlayerMenuManager")
      .field("menusList", &M::menusList)
      .field("m_InfoPanel", &M::m_InfoPanel)
      .field("m_PlayerList", &M::m_PlayerList)
      .method("OnCreateGame", &M::OnCreateGame)
      .method("OnFindGameClicked", &M::OnFindGameClicked)
      .method("handleBackMenu", &M::handleBackMenu)
      .method("HideInfoPopup", &M::HideInfoPopup)
      .method("ShowLobbyPanelForConnection", &M::ShowLobbyPanelForConnection);
  using S = LobbyServerList;
  // Values set through these fields replace the defaults of 6 rows and 60 seconds. m_PageSize is
  // both the number asked for and the count that enables Next, so one setting governs both. The
  // page counters are left out, and OnEnable resets the current and previous ones.
  r.ComponentType<S>("LobbyServerList")
      .field("m_PageSize", &S::m_PageSize)
      .field("m_ListAutoRefreshTime", &S::m_ListAutoRefreshTime)
      .field("m_NextButton", &S::m_NextButton)
      .field("m_PreviousButton", &S::m_PreviousButton)
      .field("m_PageNumber", &S::m_PageNumber)
      .field("m_ServerListRect", &S::m_ServerListRect)
      .field("m_ServerEntryPrefab", &S::m_ServerEntryPrefab)
      .field("m_NoServerFound", &S::m_NoServerFound)
      .method("ChangePage", &S::ChangePage)
      .method("RefreshList", &S::RefreshList)
      .method("OnBackClick", &S::OnBackClick);
  using E = LobbyServerEntry;
  // Only the widgets are listed. Populate needs a match snapshot and a colour, which
  // LobbyServerList passes directly when it creates the row.
  r.ComponentType<E>("LobbyServerEntry")
      .field("m_ServerInfoText", &E::m_ServerInfoText)
      .field("m_ModeText", &E::m_ModeText)
      .field("m_SlotInfo", &E::m_SlotInfo)
      .field("m_JoinButton", &E::m_JoinButton);
  using P = LobbyPanel;
  r.ComponentType<P>("LobbyPanel")
      .field("leaveButton", &P::leaveButton)
      .field("leavingUI", &P::leavingUI)
      .field("tryAgain", &P::tryAgain)
      .field("m_MenuUi", &P::m_MenuUi)
      .field("m_NetManager", &P::m_NetManager)
      .method("OnBackClick", &P::OnBackClick)
      .method("DisableLeaveButton", &P::DisableLeaveButton)
      .method("ShowLeaveButton", &P::ShowLeaveButton)
      .method("ShowTryAgain", &P::ShowTryAgain);
  using LL = LobbyPlayerList;
  r.ComponentType<LL>("LobbyPlayerList")
      .field("m_PlayerListContentTransform", &LL::m_PlayerListContentTransform)
      .field("m_WarningDirectPlayServer", &LL::m_WarningDirectPlayServer);
  using LP = LobbyPlayer;
  r.ComponentType<LP>("LobbyPlayer")
      .field("m_NameInput", &LP::m_NameInput)
      .field("m_ReadyButton", &LP::m_ReadyButton)
      .field("m_WaitingLabel", &LP::m_WaitingLabel)
      .field("m_ReadyLabel", &LP::m_ReadyLabel)
      .method("OnReadyClicked", &LP::OnReadyClicked)
      .method("StartPlayer", &LP::StartPlayer);
  using I = LobbyInfoPanel;
  // m_InfoText is also what the autopilot reads to report popups, so a panel without it shows up
  // there as having no popup.
  r.ComponentType<I>("LobbyInfoPanel")
      .field("m_InfoText", &I::m_InfoText)
      .field("m_ButtonText", &I::m_ButtonText)
      .field("m_SingleButton", &I::m_SingleButton)
      .field("m_BackBlocker", &I::m_BackBlocker)
      .method("cancelMenu", &I::cancelMenu);
  r.ComponentType<HostLobbyView>("HostLobbyView").field("view", &HostLobbyView::view);
  // Has no fields or methods to offer, but the type still needs this line to be found under its
  // name.
  r.ComponentType<MatchBackKey>("MatchBackKey");
  // Of the two public settings only the pause is registered. The output stream is a raw FILE
  // pointer and stays on stdout unless C++ code sets it.
  r.ComponentType<MatchmakingAutopilot>("MatchmakingAutopilot").field("pause", &MatchmakingAutopilot::pause);
}

}  // namespace

void RegisterNetMatchTypes() {
  // Bound by reference, so the entries land in the shared registry and not in a copy. This has to
  // run before anything looks these types up by name.
  auto& r = TypeRegistry::Get();
  RegisterSession(r);
  RegisterLobbyPlayer(r);
  RegisterMenus(r);
}

}  // namespace wv
