/*
 * Replicates a car's state from the server to the clients and carries the owner's input, light,
 * transform and configuration samples the other way as commands. Server-side setters change a
 * field and mark its bit; OnSerialize writes the marked fields and OnDeserialize applies them in
 * the same order, running the change hooks for updates but not for the first full state.
 * Initialize links the car to its lobby player as soon as the player number is known, whichever
 * message brings it. The bit numbers tie the setters, the list bindings and both serializers
 * together and have to agree everywhere.
 */
#include "netmatch/NetworkVehiclePlayer.h"

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "netmatch/LobbyNetworkPlayer.h"
#include "netmatch/NetworkManager.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleRegistry.h"

namespace wv {
namespace {

// Twelve replicated fields, bits 1 to 2048, add up to 4095. A new field needs the next bit, 4096,
// and a mask of 8191.
constexpr uint32_t kAllBits = 4095;

}  // namespace

void NetworkVehiclePlayer::Awake() {
  // The last argument is the list's dirty bit and must equal the one tested for that list in
  // OnSerialize, or its changes would be sent under another field.
  m_Transform.Bind(this, kListTransform, "m_Transform", 2);
  m_Inputs.Bind(this, kListInputs, "m_Inputs", 4);
  m_Configurations.Bind(this, kListConfigurations, "m_Configurations", 8);
  m_Lights.Bind(this, kListLights, "m_Lights", 16);
}

void NetworkVehiclePlayer::Start() {
  if (!carController) carController = GetComponent<CarController>();
  // Makes the object's name distinct by appending the network id: "Car" with id 7 becomes "Car7".
  gameObject()->SetName(gameObject()->name() + Str(static_cast<int64_t>(netId())));
}

void NetworkVehiclePlayer::OnStartClient() {
  // The first full state stores the player number without running hooks, so the link is made here.
  // A negative number means none is assigned yet, and the later update triggers Initialize
  // instead.
  if (!initialized && m_PlayerId >= 0) Initialize();
}

void NetworkVehiclePlayer::OnStartAuthority() {
  // Repeats the lookup from Start, so registration does not depend on Start having run first.
  if (!carController) carController = GetComponent<CarController>();
  if (carController) VehicleRegistry::RegisterPlayerVehicle(carController.get(), true, true);
}

void NetworkVehiclePlayer::Initialize() {
  // Reached from both OnStartClient and the number hook; the flag keeps the ready command from
  // being sent twice.
  if (initialized) return;
  initialized = true;
  NetworkManager* nm = NetworkManager::s_Instance;
  player = nm ? nm->GetPlayerById(m_PlayerId) : nullptr;
  // Tells the server this client has its car.
  if (player && player->hasAuthority()) player->CmdSetReady();
}

// Until the lobby player is linked, the car shows opaque black and its own replicated name.
Color NetworkVehiclePlayer::playerColor() const { return player ? player->color() : Color(0, 0, 0, 1); }
std::string NetworkVehiclePlayer::playerName() const { return player ? player->playerName() : name; }

// ---------------------------------------------------------------- replicated state

bool NetworkVehiclePlayer::OnSerialize(NetWriter& w, bool initialState) {
  // The first state carries every field and no mask, because the reader assumes the full mask too.
  // An update starts with its mask: a changed rank and score give 128 + 1024 = 1152, followed by
  // the rank and then the score.
  uint32_t bits = initialState ? kAllBits : syncVarDirtyBits();
  if (!initialState) w.WritePackedUInt32(bits);
  if (bits & 1) w.WriteString(name);
  if (bits & 2) m_Transform.WriteAll(w);
  if (bits & 4) m_Inputs.WriteAll(w);
  if (bits & 8) m_Configurations.WriteAll(w);
  if (bits & 16) m_Lights.WriteAll(w);
  if (bits & 32) w.WritePackedInt32(m_RoundCurrencyCollected);
  if (bits & 64) w.WritePackedInt32(m_MissileCollected);
  if (bits & 128) w.WritePackedInt32(m_Rank);
  if (bits & 256) w.WritePackedInt32(killed);
  if (bits & 512) w.WritePackedInt32(m_PlayerId);
  if (bits & 1024) w.WritePackedInt32(m_Score);
  if (bits & 2048) w.WriteBool(isDead);
  return bits != 0;
}

bool NetworkVehiclePlayer::OnDeserialize(NetReader& r, bool initialState) {
  uint32_t bits = initialState ? kAllBits : r.ReadPackedUInt32();
  // Values are read into locals and the lists into their pending state, and nothing is applied
  // until Finish succeeds. A cut-off or malformed message thus leaves the car unchanged.
  std::string n = name;
  int32_t currency = m_RoundCurrencyCollected, missiles = m_MissileCollected, rank = m_Rank, kills = killed,
          id = m_PlayerId, score = m_Score;
  bool dead = isDead;
  if (bits & 1) n = r.ReadString();
  if ((bits & 2) && !m_Transform.ReadAll(r)) return false;
  if ((bits & 4) && !m_Inputs.ReadAll(r)) return false;
  if ((bits & 8) && !m_Configurations.ReadAll(r)) return false;
  if ((bits & 16) && !m_Lights.ReadAll(r)) return false;
  if (bits & 32) currency = r.ReadPackedInt32();
  if (bits & 64) missiles = r.ReadPackedInt32();
  if (bits & 128) rank = r.ReadPackedInt32();
  if (bits & 256) kills = r.ReadPackedInt32();
  if (bits & 512) id = r.ReadPackedInt32();
  if (bits & 1024) score = r.ReadPackedInt32();
  if (bits & 2048) dead = r.ReadBool();
  // Bits above the twelve known fields mark the message as bad, since their data could not be
  // read.
  if (bits > kAllBits) r.Fail(NetRefusal::BadValue);
  if (!r.Finish()) return false;
  if (bits & 1) name = n;
  if (bits & 2) m_Transform.CommitRead();
  if (bits & 4) m_Inputs.CommitRead();
  if (bits & 8) m_Configurations.CommitRead();
  if (bits & 16) m_Lights.CommitRead();
  if (bits & 256) killed = kills;
  if (bits & 2048) isDead = dead;
  // The full state is stored directly, without events; OnStartClient links the player afterwards.
  if (initialState) {
    m_RoundCurrencyCollected = currency;
    m_MissileCollected = missiles;
    m_Rank = rank;
    m_PlayerId = id;
    m_Score = score;
    return true;
  }
  // The hooks store the value themselves and then raise their event, so listeners read the new
  // value from the field.
  if (bits & 32) OnRoundCurrencyChanged(currency);
  if (bits & 64) OnMissileCountChanged(missiles);
  if (bits & 128) OnRankChanged(rank);
  if (bits & 512) {
    m_PlayerId = id;
    Initialize();
  }
  if (bits & 1024) OnScoreChanged(score);
  return true;
}

// ---------------------------------------------------------------- hooks

void NetworkVehiclePlayer::OnRoundCurrencyChanged(int32_t value) {
  m_RoundCurrencyCollected = value;
  onCurrencyChanged.Raise(value);
}

void NetworkVehiclePlayer::OnMissileCountChanged(int32_t value) {
  m_MissileCollected = value;
  onMissileChanged.Raise(value);
}

void NetworkVehiclePlayer::OnRankChanged(int32_t value) {
  m_Rank = value;
  rankChanged.Raise();
}

void NetworkVehiclePlayer::OnPlayerIdChanged(int32_t value) {
  m_PlayerId = value;
  // A number that arrives after the car was spawned completes the link that OnStartClient had to
  // skip.
  Initialize();
}

void NetworkVehiclePlayer::OnScoreChanged(int32_t value) { m_Score = value; }

// ---------------------------------------------------------------- commands and calls

void NetworkVehiclePlayer::CmdVehicleInputs(const VehicleInput& sample) {
  SendCommand(kCmdVehicleInputs, "CmdVehicleInputs", sample);
}
void NetworkVehiclePlayer::CmdVehicleLights(const VehicleLights& sample) {
  SendCommand(kCmdVehicleLights, "CmdVehicleLights", sample);
}
void NetworkVehiclePlayer::CmdVehicleTransform(const VehicleTransform& sample) {
  SendCommand(kCmdVehicleTransform, "CmdVehicleTransform", sample);
}
void NetworkVehiclePlayer::CmdVehicleConfigurations(const VehicleConfigurations& sample) {
  SendCommand(kCmdVehicleConfigurations, "CmdVehicleConfigurations", sample);
}
void NetworkVehiclePlayer::CmdFire(int32_t playerId) { SendCommand(kCmdFire, "CmdFire", playerId); }

void NetworkVehiclePlayer::RpcOnPickupCollected(const std::string& pickupName) {
  SendRpc(kRpcOnPickupCollected, "RpcOnPickupCollected", pickupName);
}

void NetworkVehiclePlayer::RpcFire(int32_t playerId) { SendRpc(kRpcFire, "RpcFire", playerId); }

void NetworkVehiclePlayer::RunRpcFire(int32_t /*playerId*/) {
  // The shot itself (and who fires it) comes with the match's missiles.
  if (m_MissileCollected > 0) --m_MissileCollected;
}

// ---------------------------------------------------------------- server only

void NetworkVehiclePlayer::SetRank(int rank) {
  if (!RequireServer("SetRank")) return;
  // The mask must match the field's bit in OnSerialize; the hook is the same one that clients run
  // on receipt.
  SetSyncVar(m_Rank, static_cast<int32_t>(rank), 128u, &NetworkVehiclePlayer::OnRankChanged);
}

void NetworkVehiclePlayer::SetPlayerId(int id) {
  if (!RequireServer("SetPlayerId")) return;
  Debug::Log("SetPlayerId " + Str(id));
  SetSyncVar(m_PlayerId, static_cast<int32_t>(id), 512u, &NetworkVehiclePlayer::OnPlayerIdChanged);
}

void NetworkVehiclePlayer::setScore(int score) {
  if (!RequireServer("setScore")) return;
  // Adds to the score rather than replacing it: with 30 stored, setScore(5) gives 35.
  SetSyncVar(m_Score, m_Score + score, 1024u, &NetworkVehiclePlayer::OnScoreChanged);
}

void NetworkVehiclePlayer::AddPickupName(const std::string& pickupName) {
  if (!RequireServer("AddPickupName")) return;
  // Sends the name as a one-time call and stores nothing, so it is not part of the replicated
  // state.
  RpcOnPickupCollected(pickupName);
}

void NetworkVehiclePlayer::AddPickupCurrency(int addCurrency) {
  if (!RequireServer("AddPickupCurrency")) return;
  // Adds to the running total, so clients receive the new sum and not the amount picked up.
  SetSyncVar(m_RoundCurrencyCollected, m_RoundCurrencyCollected + addCurrency, 32u,
             &NetworkVehiclePlayer::OnRoundCurrencyChanged);
}

void NetworkVehiclePlayer::AddMissilePickup(int missileCount) {
  if (!RequireServer("AddMissilePickup")) return;
  SetSyncVar(m_MissileCollected, m_MissileCollected + missileCount, 64u, &NetworkVehiclePlayer::OnMissileCountChanged);
}

void NetworkVehiclePlayer::SetAwardCurrency(int /*currency*/) {
  if (!RequireServer("SetAwardCurrency")) return;
}

}  // namespace wv
