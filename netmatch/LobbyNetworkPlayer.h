#pragma once
// One per connection of an engine-networked session, made by the server when
// the connection asks for its player and kept across scene changes. It
// carries the player's lobby identity (number, name, colour, chosen car) and
// the initialised and ready flags as replicated fields, makes the player's
// lobby row, and when the match scene has loaded on its client asks the
// server for the player's car, which the server spawns at the player's spawn
// point with this client's authority.
//
// Replicated, in this order, with its change bit:
//   1 m_Ready (bool)  2 m_Initialized (bool)  4 m_PlayerId (packed)
//   8 m_playerVehicleId (packed)  16 m_PlayerName (string)  32 m_PlayerColor (4 floats)
#include <cstdint>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Object.h"
#include "core/Template.h"
#include "math/Color.h"
#include "netlayer/NetworkBehaviour.h"
#include "netmatch/NetEvent.h"

namespace wv {

class LobbyPlayer;
class NetworkManager;
class CarController;
class WheelCollider;
class Rigidbody;

class LobbyNetworkPlayer : public NetworkBehaviour {
 public:
  static constexpr int32_t kCmdSetReady = 1796074810;
  static constexpr int32_t kCmdSetInitialValues = -802624995;
  static constexpr int32_t kCmdClientReadyInGameScene = -744607882;
  static constexpr int32_t kCmdVehicleId = 1608156590;
  static constexpr int32_t kCmdNameChanged = -49041360;
  static constexpr int32_t kRpcPrepareForLoad = 419504055;
  static constexpr int32_t kRpcSetGameSettings = -800566232;

  // Replicated.
  bool m_Ready = false;
  bool m_Initialized = false;
  int32_t m_PlayerId = 0;
  int32_t m_playerVehicleId = 0;
  std::string m_PlayerName;
  Color m_PlayerColor = Color(1, 0, 0, 1);

  // Local.
  AssetRef<Template> m_LobbyPrefab;
  std::vector<AssetRef<Template>> m_TankPrefab;
  Ref<NetworkManager> m_NetManager;
  Ref<LobbyPlayer> lobbyObject;
  bool lateSetupOfClientPlayer = false;
  Ref<CarController> carController;
  std::vector<Ref<WheelCollider>> wheelColliders;
  Ref<Rigidbody> rigid;
  Ref<NetworkIdentity> networkID;

  NetEvent<LobbyNetworkPlayer*> syncVarsChanged, becameReady;
  NetEvent<> gameDetailsReady;

  int playerId() const { return m_PlayerId; }
  const std::string& playerName() const { return m_PlayerName; }
  const Color& color() const { return m_PlayerColor; }
  bool ready() const { return m_Ready; }
  LobbyPlayer* lobby() const;

  void Start() override;
  void OnDestroy() override;
  void OnStartClient() override;
  void OnStartLocalPlayer() override;
  void OnNetworkDestroy() override;
  bool OnSerialize(NetWriter& w, bool initialState) override;
  bool OnDeserialize(NetReader& r, bool initialState) override;

  // Commands: called on the owning client, run on the server.
  void CmdSetReady();
  void CmdSetInitialValues(int32_t tankType, int32_t decorationIndex, int32_t decorationMaterial,
                           const std::string& newName);
  void CmdClientReadyInGameScene();
  void CmdVehicleId(int32_t vId);
  void CmdNameChanged(const std::string& name);
  // Calls from the server to every client's copy.
  void RpcPrepareForLoad();
  void RpcSetGameSettings(int32_t mapIndex, int32_t modeIndex);

  // Server only.
  void ClearReady();
  void SetPlayerId(int playerId);
  // Clients.
  void OnEnterGameScene();
  void OnEnterLobbyScene();
  void UpdatePlayerSelections();

  // Hooks: a client runs them when a delta carries the field; a host also when the server sets it.
  void OnReadyChanged(bool value);
  void OnHasInitialized(bool value);
  void OnMyName(std::string newName);
  void OnMyColor(Color newColor);

  // Bodies of the commands and calls, as the layer runs them.
  void RunCmdSetReady();
  void RunCmdSetInitialValues(int32_t tankType, int32_t decorationIndex, int32_t decorationMaterial,
                              std::string newName);
  void RunCmdClientReadyInGameScene();
  void RunCmdVehicleId(int32_t vId);
  void RunCmdNameChanged(std::string name);
  void RunRpcPrepareForLoad();
  void RunRpcSetGameSettings(int32_t mapIndex, int32_t modeIndex);

  // The car this player got in the current match scene (server).
  SceneObject* car() const { return car_.get(); }

 private:
  void AddClientToServer();
  void MakeLobbyRow();
  NetworkManager* manager();

  Ref<SceneObject> car_;
  uint64_t spawnListener_ = 0;
  uint64_t readyScene_ = 0;  // the scene whose ready-in-scene was taken
};

}  // namespace wv
