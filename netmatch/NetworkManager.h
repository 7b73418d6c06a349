#pragma once
// The one session object of the engine-networked path. It drives the
// host/client layer and its matchmaker: a single-player host, a direct host,
// and matchmaking hosts and clients; keeps the connected lobby players in
// join order (a player's index is its number) with their ready flags; moves
// everybody from the menu scene to the match scene and back; and raises the
// events the menus and the match listen to. It lives in the menu scene and
// survives scene changes; the first one made keeps the role.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Template.h"
#include "menus/NetworkMenuLinks.h"
#include "netlayer/MatchTypes.h"
#include "netlayer/NetSessionHandler.h"
#include "netmatch/NetEvent.h"

namespace wv {

class LobbyNetworkPlayer;
class Matchmaker;
class NetConnection;

enum class SceneChangeMode { None = 0, Game = 1, Menu = 2 };
enum class NetworkState { Inactive = 0, Pregame = 1, Connecting = 2, InLobby = 3, InGame = 4 };
enum class NetworkGameType { Matchmaking = 0, Direct = 1, Singleplayer = 2 };

// Raised by the session starts when they may not run now.
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class NetworkManager : public Component, public NetSessionHandler, public INetworkSessionLink {
 public:
  using HostStarted = std::function<void()>;
  using MatchAnswer = std::function<void(bool success, const MatchInfo& info)>;

  static inline NetworkManager* s_Instance = nullptr;
  static inline const std::string s_LobbySceneName = "UIScene";

  std::string currentSceneName = "ZurodEdor_Iviva";
  int m_MultiplayerMaxPlayers = 4;
  AssetRef<Template> m_NetworkPlayerPrefab;
  // Every template the session may make on all peers (the lobby player, the cars ...).
  std::vector<AssetRef<Template>> spawnPrefabs;
  SceneChangeMode m_SceneChangeMode = SceneChangeMode::None;
  NetworkState state = NetworkState::Inactive;
  NetworkGameType gameType = NetworkGameType::Matchmaking;
  std::vector<Ref<LobbyNetworkPlayer>> connectedPlayers;
  HostStarted m_NextHostStartedCallback;
  MatchAnswer m_NextMatchCreatedCallback, m_NextMatchJoinedCallback;
  // Seconds to wait for the matchmaker's answer when leaving before stopping anyway.
  float teardownTimeout = 10;

  NetEvent<LobbyNetworkPlayer*> playerJoined, playerLeft;
  NetEvent<> hostStarted, serverStopped, clientStopped;
  NetEvent<NetConnection*> clientConnected, clientDisconnected;
  NetEvent<NetConnection*, int> clientError, serverError;
  NetEvent<bool, const std::string&> sceneChanged;
  NetEvent<> serverPlayersReadied, serverClientDisconnected;
  NetEvent<bool, const MatchInfo&> matchCreated, matchJoined;
  NetEvent<> gameModeUpdated, matchDropped;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Derived values.
  int playerCount() const;
  bool isSinglePlayer() const { return gameType == NetworkGameType::Singleplayer; }
  bool hasSufficientPlayers() const { return playerCount() >= (isSinglePlayer() ? 1 : 2); }
  static bool s_IsServer();

  // Session starts.
  void StartSinglePlayerMode(HostStarted callback);
  void StartMultiplayerServer(HostStarted callback);
  void StartMatchmakingGame(const std::string& gameName, MatchAnswer onCreate);
  void StartDirectMatchmakingGame(const std::string& gameName, MatchAnswer onCreate);
  void StartMatchingmakingClient() override;
  void JoinMatchmakingGame(uint64_t networkId, MatchAnswer onJoin);

  // Session end and scene moves.
  void Disconnect() override;
  void DisconnectAndReturnToMenu();
  void ReturnToMenu(int returnPage);
  void ProgressToGameScene();
  void ClearAllReadyStates();
  void ListMatch();
  void UnlistMatch();

  // Players.
  void RegisterNetworkPlayer(LobbyNetworkPlayer* player);
  void DeregisterNetworkPlayer(LobbyNetworkPlayer* player);
  void UpdatePlayerIDs();
  LobbyNetworkPlayer* GetPlayerById(int id) const;
  LobbyNetworkPlayer* GetPlayerForConnection(NetConnection& conn) const;
  bool AllPlayersReady() const;

  // The match this peer created or joined, and the matchmaker connection.
  const std::optional<MatchInfo>& matchInfo() const { return matchInfo_; }
  Matchmaker* matchMaker() const;
  // A leave that still waits for the matchmaker's answer.
  bool teardownPending() const { return teardown_.has_value(); }

  // INetworkSessionLink.
  void RemoveGameModeUpdatedListener(const void* subscriber) override { gameModeUpdated.Unsubscribe(subscriber); }

  // Layer callbacks.
  void OnStartServer() override;
  void OnStopServer() override;
  void OnStartHost() override;
  void OnStopHost() override;
  void OnServerConnect(NetConnection& conn) override;
  void OnServerDisconnect(NetConnection& conn) override;
  void OnServerReady(NetConnection& conn) override;
  void OnServerAddPlayer(NetConnection& conn) override;
  void OnServerRemovePlayer(NetConnection& conn, NetworkIdentity* player) override;
  void OnServerError(NetConnection& conn, NetError error) override;
  void OnServerSceneChanged(const std::string& sceneName) override;
  void OnStartClient() override;
  void OnStopClient() override;
  void OnClientConnect(NetConnection& conn) override;
  void OnClientDisconnect(NetConnection& conn, NetDisconnectCause cause) override;
  void OnClientError(NetConnection& conn, NetError error) override;
  void OnClientNotReady(NetConnection& conn) override;
  void OnClientSceneChanged(NetConnection& conn) override;
  // Matchmaker answers.
  void OnMatchCreate(bool success, const std::string& extendedInfo, const MatchInfo& info);
  void OnMatchJoined(bool success, const std::string& extendedInfo, const MatchInfo& info);
  void OnDropConnection(bool success, const std::string& extendedInfo);
  void OnDestroyMatch(bool success, const std::string& extendedInfo);

  void OnPlayerSetReady(LobbyNetworkPlayer* player);

 private:
  void StartMatchMaker();
  void StopMatchMaker();
  bool StartHost();
  void StopMatchmakingGame();
  void StopDirectGame();
  void StopSinglePlayerGame();
  void RequireInactive() const;
  void beginSession();
  void finishTeardown();
  void prune();

  // The disconnect race: each session has its own token, so an answer for a
  // session that was left (and perhaps replaced) stops nothing of the new one.
  struct Teardown {
    uint64_t token;
    bool server;
    double deadline;
  };
  uint64_t session_ = 0;
  std::optional<Teardown> teardown_;
  std::optional<MatchInfo> matchInfo_;
  bool duplicate_ = false;
};

}  // namespace wv
