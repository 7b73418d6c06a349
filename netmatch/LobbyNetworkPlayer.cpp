/*
 * The owning client's start sends CmdSetInitialValues, whose body on the server sets
 * m_Initialized, and that field's hook makes the lobby row. The row then sends the chosen car and
 * name, which the server bounds and cleans before replicating them. In the match scene the owner
 * asks for its car, and AddClientToServer spawns it, at once or when a SpawnManager appears. Cmd
 * and Rpc methods only send, while their Run counterparts hold the work done on the receiving
 * side.
 */
#include "netmatch/LobbyNetworkPlayer.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "menus/MainMenuManager.h"
#include "profile/ProfileRecords.h"
#include "netlayer/NetConnection.h"
#include "netlayer/NetLayer.h"
#include "netmatch/LobbyPlayer.h"
#include "netmatch/NetworkManager.h"
#include "netmatch/NetworkVehiclePlayer.h"
#include "netmatch/PlayerNames.h"
#include "profile/SpawnManager.h"

namespace wv {
namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// 0 stands for no active scene. It is also the starting value of readyScene_, so a car request
// made with no scene is turned away as a repeat.
uint64_t ActiveSceneSerial() {
  Scene* s = SceneManager::GetActiveScene();
  return s ? s->serial() : 0;
}

}  // namespace

// Looked up on first use and kept, so callbacks that run before Start find the manager too.
NetworkManager* LobbyNetworkPlayer::manager() {
  if (!m_NetManager) m_NetManager = NetworkManager::s_Instance;
  return m_NetManager.get();
}

void LobbyNetworkPlayer::Start() { manager(); }

LobbyPlayer* LobbyNetworkPlayer::lobby() const { return lobbyObject.get(); }

void LobbyNetworkPlayer::OnDestroy() {
  // A player can go while still waiting for a SpawnManager, and its listener has to go with it.
  if (spawnListener_) Singleton<SpawnManager>::RemoveInstanceSet(spawnListener_);
  spawnListener_ = 0;
  if (lobbyObject) Destroy(lobbyObject->gameObject());
}

void LobbyNetworkPlayer::OnStartClient() {
  // The object has to outlive the move from the lobby to the match, where its owner asks for the
  // car.
  SurviveSceneLoads(gameObject());
  Debug::Log("Client Network Player start");
  if (NetworkManager* m = manager()) m->RegisterNetworkPlayer(this);
}

void LobbyNetworkPlayer::OnStartLocalPlayer() {
  Debug::Log("Local Network Player start");
  UpdatePlayerSelections();
}

void LobbyNetworkPlayer::UpdatePlayerSelections() {
  Debug::Log("UpdatePlayerSelections");
  if (PlayerDataSerializeable* p = Profile()) m_PlayerName = p->playerName.value_or("");
  // The body on the server ignores all four arguments: what counts is that the command arrives,
  // since that marks the player as initialised. The real name and car follow from the lobby row.
  CmdSetInitialValues(0, 0, 0, "Temp");
}

void LobbyNetworkPlayer::OnNetworkDestroy() {
  Debug::Log("Client Network Player OnNetworkDestroy");
  if (lobbyObject) Destroy(lobbyObject->gameObject());
  // Cleared so that OnDestroy, which also removes the row, finds nothing left to destroy.
  lobbyObject = nullptr;
  if (NetworkManager* m = manager()) m->DeregisterNetworkPlayer(this);
}

// ---------------------------------------------------------------- replicated state

bool LobbyNetworkPlayer::OnSerialize(NetWriter& w, bool initialState) {
  // A delta is led by its mask: if just the ready flag and the name changed, it is 1 + 16 = 17,
  // followed by the bool and the string. The whole state carries no mask, because the reader
  // assumes 63, all six fields. Fields must be written in the same order as OnDeserialize reads
  // them.
  uint32_t bits = initialState ? 63u : syncVarDirtyBits();
  if (!initialState) w.WritePackedUInt32(bits);
  if (bits & 1) w.WriteBool(m_Ready);
  if (bits & 2) w.WriteBool(m_Initialized);
  if (bits & 4) w.WritePackedInt32(m_PlayerId);
  if (bits & 8) w.WritePackedInt32(m_playerVehicleId);
  if (bits & 16) w.WriteString(m_PlayerName);
  if (bits & 32) w.WriteColor(m_PlayerColor);
  return bits != 0;
}

bool LobbyNetworkPlayer::OnDeserialize(NetReader& r, bool initialState) {
  uint32_t bits = initialState ? 63u : r.ReadPackedUInt32();
  // Everything is read into locals first, so a message that fails leaves the fields as they were
  // and runs no hook. Fields absent from a delta keep their present values.
  bool ready = m_Ready, initialized = m_Initialized;
  int32_t playerId = m_PlayerId, vehicle = m_playerVehicleId;
  std::string name = m_PlayerName;
  Color color = m_PlayerColor;
  if (bits & 1) ready = r.ReadBool();
  if (bits & 2) initialized = r.ReadBool();
  if (bits & 4) playerId = r.ReadPackedInt32();
  if (bits & 8) vehicle = r.ReadPackedInt32();
  if (bits & 16) name = r.ReadString();
  if (bits & 32) color = r.ReadColor();
  // The six bits add up to 63, so a larger mask names a field that this reader can't consume.
  if (bits > 63) r.Fail(NetRefusal::BadValue);
  if (!r.Finish()) return false;
  if (initialState) {
    // The whole state is stored as it is; no hooks run.
    m_Ready = ready;
    m_Initialized = initialized;
    m_PlayerId = playerId;
    m_playerVehicleId = vehicle;
    m_PlayerName = name;
    m_PlayerColor = color;
    return true;
  }
  // The hooks store the value themselves and then raise their events, while the player number and
  // vehicle have no hook and are stored directly.
  if (bits & 1) OnReadyChanged(ready);
  if (bits & 2) OnHasInitialized(initialized);
  if (bits & 4) m_PlayerId = playerId;
  if (bits & 8) m_playerVehicleId = vehicle;
  if (bits & 16) OnMyName(name);
  if (bits & 32) OnMyColor(color);
  return true;
}

// ---------------------------------------------------------------- hooks

void LobbyNetworkPlayer::OnReadyChanged(bool value) {
  m_Ready = value;
  syncVarsChanged.Raise(this);
}

void LobbyNetworkPlayer::OnHasInitialized(bool value) {
  Debug::Log(std::string("OnHasInitialized ...") + TrueFalse(m_Initialized) + "... " + TrueFalse(value));
  // Acts once, on the change from false to true. Later calls return here, so neither the row nor
  // the settings call is repeated.
  if (m_Initialized || !value) return;
  m_Initialized = value;
  MakeLobbyRow();
  if (isServer()) {
    Debug::Log("OnHasInitialized ...isServer");
    RpcSetGameSettings(0, 0);
  }
}

void LobbyNetworkPlayer::OnMyName(std::string newName) {
  m_PlayerName = newName;
  Debug::Log("OnMyName ...................." + newName);
  syncVarsChanged.Raise(this);
}

void LobbyNetworkPlayer::OnMyColor(Color newColor) {
  m_PlayerColor = newColor;
  syncVarsChanged.Raise(this);
}

void LobbyNetworkPlayer::MakeLobbyRow() {
  // A player has at most one row, and both the hook and the return to the lobby may ask for it.
  if (lobbyObject || !m_LobbyPrefab) return;
  SceneObject* row = SceneObject::Instantiate(*m_LobbyPrefab);
  auto* lobby = row ? row->GetComponent<LobbyPlayer>() : nullptr;
  if (!lobby) {
    Debug::LogError("The lobby row template has no LobbyPlayer.");
    if (row) Destroy(row);
    return;
  }
  // Kept before Init runs, so the row is already known as this player's while Init sends its
  // commands.
  lobbyObject = lobby;
  lobby->Init(this);
}

// ---------------------------------------------------------------- commands and calls: senders

void LobbyNetworkPlayer::CmdSetReady() { SendCommand(kCmdSetReady, "CmdSetReady"); }

void LobbyNetworkPlayer::CmdSetInitialValues(int32_t tankType, int32_t decorationIndex, int32_t decorationMaterial,
                                             const std::string& newName) {
  SendCommand(kCmdSetInitialValues, "CmdSetInitialValues", tankType, decorationIndex, decorationMaterial, newName);
}

void LobbyNetworkPlayer::CmdClientReadyInGameScene() {
  SendCommand(kCmdClientReadyInGameScene, "CmdClientReadyInGameScene");
}

void LobbyNetworkPlayer::CmdVehicleId(int32_t vId) { SendCommand(kCmdVehicleId, "CmdVehicleId", vId); }

void LobbyNetworkPlayer::CmdNameChanged(const std::string& name) {
  SendCommand(kCmdNameChanged, "CmdNameChanged", name);
}

void LobbyNetworkPlayer::RpcPrepareForLoad() { SendRpc(kRpcPrepareForLoad, "RpcPrepareForLoad"); }

void LobbyNetworkPlayer::RpcSetGameSettings(int32_t mapIndex, int32_t modeIndex) {
  SendRpc(kRpcSetGameSettings, "RpcSetGameSettings", mapIndex, modeIndex);
}

// ---------------------------------------------------------------- commands and calls: bodies

void LobbyNetworkPlayer::RunCmdSetReady() {
  Debug::Log("CmdSetReady");
  NetworkManager* m = manager();
  // With too few players the request is dropped without an answer and the player stays unready.
  // The client's countdown may have begun before somebody left, so the count is checked again
  // here.
  if (!m || !m->hasSufficientPlayers()) return;
  SetSyncVar(m_Ready, true, 1u, &LobbyNetworkPlayer::OnReadyChanged);
  // Raised for each accepted request, even if the flag was already set.
  becameReady.Raise(this);
}

void LobbyNetworkPlayer::RunCmdSetInitialValues(int32_t, int32_t, int32_t, std::string) {
  Debug::Log("CmdChangeTank");
  SetSyncVar(m_Initialized, true, 2u, &LobbyNetworkPlayer::OnHasInitialized);
}

void LobbyNetworkPlayer::RunCmdClientReadyInGameScene() {
  // Once per player and match scene: a repeat would make a second car.
  uint64_t scene = ActiveSceneSerial();
  if (readyScene_ == scene || car_) {
    Debug::LogWarning("CmdClientReadyInGameScene again from player " + Str(m_PlayerId) + ": ignored.");
    return;
  }
  // Noted before the car exists, so a repeat that arrives while the SpawnManager is still awaited
  // is refused as well.
  readyScene_ = scene;
  if (SpawnManager::s_Instance()) {
    AddClientToServer();
    return;
  }
  // The match scene can be ready on the client before a SpawnManager has registered here. The car
  // then waits for the instance, and the flag tells the listener that it is still owed.
  lateSetupOfClientPlayer = true;
  Ref<LobbyNetworkPlayer> self(this);
  spawnListener_ = Singleton<SpawnManager>::AddInstanceSet([self](SpawnManager*) {
    if (self && self->lateSetupOfClientPlayer) self->AddClientToServer();
  });
}

void LobbyNetworkPlayer::RunCmdVehicleId(int32_t vId) {
  // The car templates are indexed by it: keep it inside their list.
  int32_t last = std::max<int32_t>(0, static_cast<int32_t>(m_TankPrefab.size()) - 1);
  // With five templates last is 4, so 9 becomes 4 and -1 becomes 0. An empty list gives 0 too,
  // which keeps the clamp's upper bound from falling below its lower one.
  SetSyncVar(m_playerVehicleId, std::clamp(vId, 0, last), 8u);
}

void LobbyNetworkPlayer::RunCmdNameChanged(std::string name) {
  std::string clean = CleanPlayerName(name);
  // A name with nothing left after cleaning keeps the former one, or becomes "Player" if there was
  // none.
  if (clean.empty()) clean = m_PlayerName.empty() ? "Player" : m_PlayerName;
  SetSyncVar(m_PlayerName, clean, 16u, &LobbyNetworkPlayer::OnMyName);
  Debug::Log("CmdNameChanged----------------------------" + clean);
}

void LobbyNetworkPlayer::RunRpcPrepareForLoad() {
  // The call reaches this player's copy on every client, but only its owner should see the loading
  // screen.
  if (isLocalPlayer() && MainMenuManager::Instance) MainMenuManager::Instance->showSubMenu(SubMenuNames::LOADING);
}

void LobbyNetworkPlayer::RunRpcSetGameSettings(int32_t, int32_t) {
  // The settings themselves are not used; the call just tells the owner's listeners that the
  // details are ready.
  if (isLocalPlayer()) gameDetailsReady.Raise();
}

// ---------------------------------------------------------------- server-only operations

void LobbyNetworkPlayer::ClearReady() {
  if (!RequireServer("ClearReady")) return;
  SetSyncVar(m_Ready, false, 1u, &LobbyNetworkPlayer::OnReadyChanged);
}

void LobbyNetworkPlayer::SetPlayerId(int playerId) {
  if (!RequireServer("SetPlayerId")) return;
  SetSyncVar(m_PlayerId, static_cast<int32_t>(playerId), 4u);
}

// Spawns this player's car on the server. It is reached from the ready command or from the
// SpawnManager listener, so it checks for itself that the server is still active.
void LobbyNetworkPlayer::AddClientToServer() {
  NetworkManager* m = manager();
  NetLayer* layer = NetLayer::Get();
  if (!layer || !layer->serverActive()) return;
  if (m && m->isSinglePlayer()) {
    // A single-player lobby row returns before it sends CmdVehicleId, so the choice is fetched
    // here. The profile counts vehicles from 1 and the templates from 0: vehicle 3 becomes index
    // 2.
    if (PlayerDataSerializeable* p = Profile()) m_playerVehicleId = p->CurrentSelectedVehicle - 1;
  }
  Debug::Log("CmdClientReadyInScene========== " + Str(m_playerVehicleId));
  if (m_TankPrefab.empty()) {
    Debug::LogError("LobbyNetworkPlayer: no car templates (m_TankPrefab).");
    return;
  }
  // Clamped again because the profile's value has not passed through RunCmdVehicleId: a stored 0
  // gives -1, which is raised to 0.
  size_t index = static_cast<size_t>(std::clamp<int32_t>(m_playerVehicleId, 0, static_cast<int32_t>(m_TankPrefab.size()) - 1));
  Vector3 position;
  Quaternion rotation;
  // Without a SpawnManager or a point for this player number, the car keeps the default position
  // and rotation.
  if (SpawnManager* spawns = SpawnManager::s_Instance())
    if (Transform* t = spawns->GetSpawnPointTransformByIndex(m_PlayerId)) {
      position = t->position();
      rotation = t->rotation();
    }
  const AssetRef<Template>& tmpl = m_TankPrefab[index];
  if (!tmpl) return;
  SceneObject* car = NetLayer::Instantiate(*tmpl, position, rotation);
  if (!car || !layer->Spawn(car, connectionToClient())) {
    // A car the layer did not spawn would exist on the server alone, so it is removed, and car_
    // stays unset.
    if (car) Destroy(car);
    return;
  }
  car_ = car;
  if (auto* vehicle = car->GetComponent<NetworkVehiclePlayer>()) vehicle->SetPlayerId(m_PlayerId);
  // The wait is over once a car is out: dropping the listener keeps a later SpawnManager from
  // spawning a second one.
  if (lateSetupOfClientPlayer) {
    if (spawnListener_) Singleton<SpawnManager>::RemoveInstanceSet(spawnListener_);
    spawnListener_ = 0;
    lateSetupOfClientPlayer = false;
  }
}

// ---------------------------------------------------------------- clients

void LobbyNetworkPlayer::OnEnterGameScene() {
  // Other clients hold copies of this player too, and only the one with authority may ask for its
  // car.
  if (hasAuthority()) CmdClientReadyInGameScene();
}

void LobbyNetworkPlayer::OnEnterLobbyScene() {
  Debug::Log("OnEnterLobbyScene");
  // A client that received the flag with the whole state ran no hook and so has no row yet. One
  // whose row has since gone gets a new one here as well.
  if (m_Initialized && !lobbyObject) MakeLobbyRow();
}

}  // namespace wv
