#pragma once
// The networked part of every player's car in a host/client match: the
// player's per-match numbers as replicated fields with change hooks, the
// four replicated lists of samples the owner streams through commands, the
// fire relay, and the link to its lobby player by player number.
//
// Replicated, in this order, with its change bit:
//   1 name  2 m_Transform  4 m_Inputs  8 m_Configurations  16 m_Lights (whole lists)
//   32 m_RoundCurrencyCollected  64 m_MissileCollected  128 m_Rank  256 killed
//   512 m_PlayerId  1024 m_Score (packed)  2048 isDead (bool)
// Streaming the samples on the owner's cycle and applying them on the other
// peers, the match registration, firing and death come with the match.
#include <cstdint>
#include <string>

#include "core/Object.h"
#include "math/Color.h"
#include "netlayer/NetworkBehaviour.h"
#include "netlayer/SyncList.h"
#include "netmatch/NetEvent.h"
#include "netmatch/VehicleSamples.h"

namespace wv {

class CarController;
class LobbyNetworkPlayer;

class NetworkVehiclePlayer : public NetworkBehaviour {
 public:
  static constexpr int32_t kCmdVehicleInputs = 88408393;
  static constexpr int32_t kCmdVehicleLights = 169397629;
  static constexpr int32_t kCmdVehicleTransform = 304369676;
  static constexpr int32_t kCmdVehicleConfigurations = -1729418851;
  static constexpr int32_t kCmdFire = -900318558;
  static constexpr int32_t kRpcOnPickupCollected = -789657012;
  static constexpr int32_t kRpcFire = -354253960;
  static constexpr int32_t kListTransform = 1608610284;
  static constexpr int32_t kListInputs = -1441911959;
  static constexpr int32_t kListConfigurations = 662188989;
  static constexpr int32_t kListLights = -1360922723;
  // Samples kept per list: only the newest is ever read, so two are plenty.
  static constexpr size_t kSamplesKept = 2;

  // Replicated.
  std::string name;
  SyncList<VehicleTransform> m_Transform{kSamplesKept};
  SyncList<VehicleInput> m_Inputs{kSamplesKept};
  SyncList<VehicleConfigurations> m_Configurations{kSamplesKept};
  SyncList<VehicleLights> m_Lights{kSamplesKept};
  int32_t m_RoundCurrencyCollected = 0;
  int32_t m_MissileCollected = 0;
  int32_t m_Rank = -1;
  int32_t killed = 0;
  int32_t m_PlayerId = -1;
  int32_t m_Score = 0;
  bool isDead = false;

  // Local.
  Ref<CarController> carController;
  Ref<LobbyNetworkPlayer> player;
  bool initialized = false;
  bool canShoot = true;

  NetEvent<const std::string&> onPickupCollected;
  NetEvent<int> onCurrencyChanged, onMissileChanged;
  NetEvent<> awardCurrencyChanged, rankChanged;

  void Awake() override;
  void Start() override;
  void OnStartClient() override;
  void OnStartAuthority() override;
  bool OnSerialize(NetWriter& w, bool initialState) override;
  bool OnDeserialize(NetReader& r, bool initialState) override;

  // Commands (by the owner) and calls (from the server).
  void CmdVehicleInputs(const VehicleInput& sample);
  void CmdVehicleLights(const VehicleLights& sample);
  void CmdVehicleTransform(const VehicleTransform& sample);
  void CmdVehicleConfigurations(const VehicleConfigurations& sample);
  void CmdFire(int32_t playerId);
  void RpcOnPickupCollected(const std::string& pickupName);
  void RpcFire(int32_t playerId);

  // Server only.
  void SetRank(int rank);
  void SetPlayerId(int id);
  void setScore(int score);
  void AddPickupName(const std::string& pickupName);
  void AddPickupCurrency(int addCurrency);
  void AddMissilePickup(int missileCount);
  void SetAwardCurrency(int currency);

  void setName(const std::string& n) { name = n; }
  void ResetShoot() { canShoot = true; }
  void AssignMoneyToPlayerData() {}
  // Links the car to its lobby player (once its number is known).
  void Initialize();

  Color playerColor() const;
  std::string playerName() const;
  int score() const { return m_Score; }
  int rank() const { return m_Rank; }
  int playerNumber() const { return m_PlayerId; }
  int roundCurrencyCollected() const { return m_RoundCurrencyCollected; }
  int missileCollected() const { return m_MissileCollected; }

  // Hooks.
  void OnRoundCurrencyChanged(int32_t value);
  void OnMissileCountChanged(int32_t value);
  void OnRankChanged(int32_t value);
  void OnPlayerIdChanged(int32_t value);
  void OnScoreChanged(int32_t value);

  // Bodies of the commands and calls.
  void RunCmdVehicleInputs(VehicleInput sample) { m_Inputs.Insert(0, sample); }
  void RunCmdVehicleLights(VehicleLights sample) { m_Lights.Insert(0, sample); }
  void RunCmdVehicleTransform(VehicleTransform sample) { m_Transform.Insert(0, sample); }
  void RunCmdVehicleConfigurations(VehicleConfigurations sample) { m_Configurations.Insert(0, sample); }
  void RunCmdFire(int32_t playerId) { RpcFire(playerId); }
  void RunRpcOnPickupCollected(std::string pickupName) { onPickupCollected.Raise(pickupName); }
  void RunRpcFire(int32_t playerId);
};

}  // namespace wv
