/*
 * Drives one network session at a time as a state machine over the network layer and its
 * matchmaker. A start method sets the state and game type and then asks the layer to host or the
 * matchmaker to create or join; the answers come back through callbacks that settle the state, run
 * the one-shot callback and raise the matching event. Scene moves are only requested through
 * m_SceneChangeMode, and Update carries them out once the loading overlay permits. Leaving a match
 * can outlast Disconnect, because the peers stay up until the matchmaker answers, so a session
 * token ties late answers to the session that asked. The player list is shared by these paths, and
 * its order gives the players their numbers.
 */
#include "netmatch/NetworkManager.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/Time.h"
#include "menus/MainMenuManager.h"
#include "netlayer/Matchmaker.h"
#include "netlayer/NetConnection.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetlayerModule.h"
#include "netlayer/NetworkIdentity.h"
#include "netmatch/LoadingModal.h"
#include "netmatch/LobbyNetworkPlayer.h"

namespace wv {
namespace {

NetLayer* Layer() { return NetLayer::Get(); }

// False when no scene is active, so callers need no null check of their own.
bool ActiveSceneIs(const std::string& name) {
  Scene* s = SceneManager::GetActiveScene();
  return s && s->name() == name;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

// ---------------------------------------------------------------- lifecycle

void NetworkManager::Awake() {
  // A second manager marks itself before it is destroyed, so that its OnDestroy leaves the first
  // one's instance pointer and layer handler alone.
  if (s_Instance && s_Instance != this) {
    duplicate_ = true;
    Destroy(gameObject());
    return;
  }
  s_Instance = this;
  SurviveSceneLoads(gameObject());
  NetLayer* layer = Layer();
  if (!layer) {
    Debug::LogError("NetworkManager: no network layer is installed.");
    return;
  }
  // From here on the layer reports its server and client events to this object. The templates and
  // scenes below are registered in the same step, before this object starts a session.
  layer->SetHandler(this);
  if (m_NetworkPlayerPrefab) layer->RegisterSpawnable(m_NetworkPlayerPrefab.name());
  for (auto& t : spawnPrefabs)
    if (t) layer->RegisterSpawnable(t.name());
  layer->AllowScene(s_LobbySceneName);
  layer->AllowScene(currentSceneName);
}

void NetworkManager::OnDestroy() {
  // The duplicate from Awake stops here; otherwise its destruction would clear the role of the
  // manager that is still running.
  if (duplicate_ || s_Instance != this) return;
  s_Instance = nullptr;
  if (NetLayer* layer = Layer()) {
    // The handler is reset only if it is still this object. The cast matters because
    // NetSessionHandler is a second base class, so its address inside this object can differ from
    // the object's own.
    if (&layer->handler() == static_cast<NetSessionHandler*>(this)) layer->SetHandler(nullptr);
  }
}

void NetworkManager::Update() {
  // A leave whose matchmaker answer never came: stop what is left anyway.
  if (teardown_ && Time::realtimeSinceStartup() > teardown_->deadline) {
    Debug::LogWarning("The matchmaker did not answer in time; leaving the match anyway.");
    finishTeardown();
  }
  // A requested move stays pending over as many frames as the overlay needs, since the mode is
  // cleared only at the end of this method.
  if (m_SceneChangeMode == SceneChangeMode::None) return;
  // With no overlay present the move happens at once. Otherwise the fade is started if the fader
  // is idle, and the change is tried again next frame.
  if (LoadingModal* modal = LoadingModal::s_Instance; modal && !modal->readyToTransition()) {
    if (modal->faderIdle()) modal->FadeIn();
    return;
  }
  NetLayer* layer = Layer();
  if (m_SceneChangeMode == SceneChangeMode::Game) {
    // Just the server orders the change; a client sets its state here and gets its scene through
    // OnClientSceneChanged.
    if (s_IsServer()) layer->ServerChangeScene(currentSceneName);
    state = NetworkState::InGame;
  } else if (m_SceneChangeMode == SceneChangeMode::Menu) {
    // ReturnToMenu has already disconnected, so it arrives here as Inactive and loads the menu
    // scene locally. A session still running is moved by its server instead and goes back to its
    // waiting state: Pregame for single player, InLobby otherwise.
    if (state != NetworkState::Inactive) {
      if (s_IsServer()) layer->ServerChangeScene(s_LobbySceneName);
      state = isSinglePlayer() ? NetworkState::Pregame : NetworkState::InLobby;
    } else {
      SceneManager::LoadScene(s_LobbySceneName);
    }
  }
  m_SceneChangeMode = SceneChangeMode::None;
}

// ---------------------------------------------------------------- derived values

bool NetworkManager::s_IsServer() {
  // Read from the layer on each call rather than stored, so it can still be true after Disconnect
  // while a matchmaking host waits for its teardown.
  NetLayer* layer = Layer();
  return layer && layer->serverActive();
}

void NetworkManager::prune() {
  // Removes references that have become null. Later entries move down, and since a player's index
  // is its number, UpdatePlayerIDs prunes before it numbers.
  std::erase_if(connectedPlayers, [](const Ref<LobbyNetworkPlayer>& p) { return !p; });
}

int NetworkManager::playerCount() const {
  // The server trusts the layer's own count, while a client counts its live list entries, because
  // the layer's figure is consulted just on the server.
  if (s_IsServer()) return Layer()->playerCount();
  int n = 0;
  for (auto& p : connectedPlayers)
    if (p) ++n;
  return n;
}

Matchmaker* NetworkManager::matchMaker() const {
  NetLayer* layer = Layer();
  return layer ? layer->matchMaker() : nullptr;
}

// ---------------------------------------------------------------- session starts

void NetworkManager::RequireInactive() const {
  // Throws before the caller has changed anything, so a refused start leaves the running session
  // as it was.
  if (state != NetworkState::Inactive) throw InvalidOperationException("Network currently active. Disconnect first.");
}

void NetworkManager::beginSession() {
  // A leave still waiting for its answer is finished now; its late answer then stops nothing.
  if (teardown_) finishTeardown();
  // The new number outdates the tokens held by earlier requests. If session 3 asked for a match
  // and session 4 has begun, the answer carrying 3 is dropped.
  ++session_;
}

// gameType must be set before this call, because it decides the address and port: single player
// binds to loopback with port 0 and ignores the settings, while the other types read them.
bool NetworkManager::StartHost() {
  NetLayer* layer = Layer();
  if (!layer) return false;
  NetServerOptions options;
  options.bindAddress = isSinglePlayer() ? "127.0.0.1" : Settings::GetString("net.bindAddress", "0.0.0.0");
  options.port = isSinglePlayer() ? 0 : PortSetting("net.hostPort", 0);
  options.maxConnections = m_MultiplayerMaxPlayers;
  return layer->StartHost(options);
}

void NetworkManager::StartMatchMaker() {
  NetLayer* layer = Layer();
  if (!layer) return;
  layer->StartMatchMaker();
  // The callback holds a Ref and tests it, so a drop reported after this object is gone does
  // nothing.
  Ref<NetworkManager> self(this);
  layer->matchMaker()->onConnectionDropped = [self](const std::string& info) {
    if (self) self->OnDropConnection(false, info);
  };
}

void NetworkManager::StopMatchMaker() {
  if (NetLayer* layer = Layer()) layer->StopMatchMaker();
}

void NetworkManager::StartSinglePlayerMode(HostStarted callback) {
  // The order matters: the check comes first, then any unfinished leave is completed, and only
  // then are the callback, state and type of the new session set.
  RequireInactive();
  beginSession();
  Debug::Log("StartSinglePlayerMode............");
  // Stored before StartHost because OnStartHost takes it from here. The failure branch clears it,
  // so that a later host start does not run a stale callback.
  m_NextHostStartedCallback = std::move(callback);
  state = NetworkState::Pregame;
  gameType = NetworkGameType::Singleplayer;
  if (!StartHost()) {
    m_NextHostStartedCallback = nullptr;
    state = NetworkState::Inactive;
  }
}

void NetworkManager::StartMultiplayerServer(HostStarted callback) {
  RequireInactive();
  beginSession();
  m_NextHostStartedCallback = std::move(callback);
  // A direct host is in the lobby from the start, which lets OnServerConnect accept players; the
  // single-player start uses Pregame, where connections are refused.
  state = NetworkState::InLobby;
  gameType = NetworkGameType::Direct;
  if (!StartHost()) {
    m_NextHostStartedCallback = nullptr;
    state = NetworkState::Inactive;
  }
}

void NetworkManager::StartMatchmakingGame(const std::string& gameName, MatchAnswer onCreate) {
  // Adds the Inactive check to the direct variant, which starts a session without it.
  RequireInactive();
  StartDirectMatchmakingGame(gameName, std::move(onCreate));
}

void NetworkManager::StartDirectMatchmakingGame(const std::string& gameName, MatchAnswer onCreate) {
  beginSession();
  // Stays Connecting until OnMatchCreate turns it into InLobby or Inactive. The host itself is
  // started there, not here.
  state = NetworkState::Connecting;
  gameType = NetworkGameType::Matchmaking;
  StartMatchMaker();
  m_NextMatchCreatedCallback = std::move(onCreate);
  Matchmaker* mm = matchMaker();
  if (!mm) return;
  Ref<NetworkManager> self(this);
  uint64_t token = session_;
  mm->CreateMatch(gameName, static_cast<uint32_t>(m_MultiplayerMaxPlayers), true, "", "", "", 0, 0,
                  [self, token](bool ok, const std::string& info, const MatchInfo& match) {
                    // Both tests are needed: the manager may have been destroyed, or the session
                    // left and replaced, before the answer arrives. Without the token an old
                    // answer would host a match inside the new session.
                    if (!self || self->session_ != token) return;
                    self->OnMatchCreate(ok, info, match);
                  });
}

void NetworkManager::StartMatchingmakingClient() {
  RequireInactive();
  beginSession();
  // Pregame means browsing here: the matchmaker is running but no match is chosen, which is the
  // state JoinMatchmakingGame demands.
  state = NetworkState::Pregame;
  gameType = NetworkGameType::Matchmaking;
  StartMatchMaker();
}

void NetworkManager::JoinMatchmakingGame(uint64_t networkId, MatchAnswer onJoin) {
  // Joining belongs to the session opened by StartMatchingmakingClient, so it begins no new one
  // and uses the current token. A failed join returns to Pregame, and another match can then be
  // tried directly.
  if (gameType != NetworkGameType::Matchmaking || state != NetworkState::Pregame)
    throw InvalidOperationException("Game not in matching state. Make sure you call StartMatchmakingClient first.");
  m_NextMatchJoinedCallback = std::move(onJoin);
  state = NetworkState::Connecting;
  Matchmaker* mm = matchMaker();
  if (!mm) return;
  Ref<NetworkManager> self(this);
  uint64_t token = session_;
  mm->JoinMatch(networkId, "", "", "", 0, 0, [self, token](bool ok, const std::string& info, const MatchInfo& match) {
    if (!self || self->session_ != token) return;
    self->OnMatchJoined(ok, info, match);
  });
}

// ---------------------------------------------------------------- session end

void NetworkManager::Disconnect() {
  // The stop methods choose their work by the current state, so the state may be set to Inactive
  // only after they return.
  switch (gameType) {
    case NetworkGameType::Matchmaking: StopMatchmakingGame(); break;
    case NetworkGameType::Direct: StopDirectGame(); break;
    case NetworkGameType::Singleplayer: StopSinglePlayerGame(); break;
  }
  // Set at once, even if a matchmaking teardown is still waiting. A new start is therefore allowed
  // immediately, and beginSession finishes the old teardown first. A second Disconnect finds
  // Inactive and stops nothing again.
  state = NetworkState::Inactive;
}

void NetworkManager::finishTeardown() {
  // Reached from the matchmaker's answer, the timeout in Update or the next session start,
  // whichever comes first; the later ones find no teardown and return.
  if (!teardown_) return;
  // The role is copied out before the record is reset, and the record is reset before the stops,
  // so that a nested call made while stopping returns at once.
  bool server = teardown_->server;
  teardown_.reset();
  StopMatchMaker();
  if (NetLayer* layer = Layer()) {
    if (server) layer->StopHost();
    else layer->StopClient();
  }
  matchInfo_.reset();
}

void NetworkManager::StopMatchmakingGame() {
  NetLayer* layer = Layer();
  if (!layer) return;
  // Noted now, since the answer may come when the layer no longer reports an active server, and
  // the teardown must still choose between StopHost and StopClient.
  const bool server = s_IsServer();
  switch (state) {
    case NetworkState::InLobby:
    case NetworkState::InGame: {
      Matchmaker* mm = matchMaker();
      // Without a matchmaker or match there is nobody to wait for, so both are stopped right away.
      if (!mm || !matchInfo_) {
        Debug::LogWarning(server ? "No matchmaker or matchInfo despite being a server in matchmaking state."
                                 : "No matchmaker or matchInfo despite being a client in matchmaking state.");
        StopMatchMaker();
        if (server) layer->StopHost();
        else layer->StopClient();
        break;
      }
      // The peers stay up until the matchmaker answers (or the timeout), and
      // only this session's answer may stop them.
      uint64_t token = session_;
      // Recorded before the request is sent, so an answer delivered during the call still finds
      // it. With the default of 10 seconds, a leave at 50 s gets the deadline 60 s, and the first
      // Update after that finishes it.
      teardown_ = Teardown{token, server, Time::realtimeSinceStartup() + teardownTimeout};
      Ref<NetworkManager> self(this);
      auto done = [self, token, server](bool ok, const std::string& info) {
        if (!ok)
          Debug::Log(std::string(server ? "Failed to terminate matchmaking game. "
                                        : "Failed to disconnect from matchmaking game. ") + info);
        // A failed answer is logged but ends the session too. The token must match the pending
        // teardown, otherwise this answer belongs to a leave that was already finished.
        if (self && self->teardown_ && self->teardown_->token == token) self->finishTeardown();
      };
      // The host removes the whole match, while a client gives up just its own node in it.
      if (server) mm->DestroyMatch(matchInfo_->networkId, 0, done);
      else mm->DropConnection(matchInfo_->networkId, matchInfo_->nodeId, 0, done);
      break;
    }
    case NetworkState::Connecting:
      // A host waiting for its match (its port is bound) or a client joining.
      StopMatchMaker();
      layer->StopHost();
      matchInfo_.reset();
      break;
    case NetworkState::Pregame:
      if (server) Debug::LogError("Server should never be in this state.");
      else StopMatchMaker();
      break;
    case NetworkState::Inactive:
      break;
  }
}

void NetworkManager::StopDirectGame() {
  NetLayer* layer = Layer();
  if (!layer) return;
  // Pregame is left out because StartMultiplayerServer goes straight to InLobby.
  if (state == NetworkState::Connecting || state == NetworkState::InLobby || state == NetworkState::InGame) {
    if (s_IsServer()) layer->StopHost();
    else layer->StopClient();
  }
}

void NetworkManager::StopSinglePlayerGame() {
  NetLayer* layer = Layer();
  if (!layer) return;
  switch (state) {
    // A single-player host already runs in Pregame, the state it keeps until the match scene is
    // entered, so it must be stopped there too.
    case NetworkState::Pregame:
    case NetworkState::Connecting:
    case NetworkState::InGame: layer->StopHost(); break;
    case NetworkState::InLobby: Debug::LogWarning("Single player game in lobby state. This should never happen"); break;
    case NetworkState::Inactive: break;
  }
}

void NetworkManager::DisconnectAndReturnToMenu() {
  // ReturnToMenu disconnects as well; by then the state is Inactive, so the second call does no
  // further stopping.
  Disconnect();
  ReturnToMenu(0);
}

void NetworkManager::ReturnToMenu(int /*returnPage*/) {
  // Leaves the session before requesting the scene. Update then sees Inactive and loads the menu
  // scene locally, rather than moving the other peers along with it.
  Disconnect();
  MainMenuManager::isGoToGrage = true;
  m_SceneChangeMode = SceneChangeMode::Menu;
  if (LoadingModal* modal = LoadingModal::s_Instance) modal->FadeIn();
}

void NetworkManager::ProgressToGameScene() {
  Debug::Log("ProgressToGameScene ======----------------------------------");
  // Ready flags are cleared so that the next lobby round needs fresh confirmations, and the match
  // is hidden before play starts. The scene itself changes later, in Update.
  ClearAllReadyStates();
  UnlistMatch();
  m_SceneChangeMode = SceneChangeMode::Game;
  prune();
  // Walks a copy, because a call into a player may register or deregister one and would otherwise
  // invalidate the iteration.
  for (auto& p : std::vector<Ref<LobbyNetworkPlayer>>(connectedPlayers))
    if (p) p->RpcPrepareForLoad();
}

void NetworkManager::ClearAllReadyStates() {
  prune();
  for (auto& p : std::vector<Ref<LobbyNetworkPlayer>>(connectedPlayers))
    if (p) p->ClearReady();
}

void NetworkManager::ListMatch() {
  Matchmaker* mm = matchMaker();
  // Does nothing for direct and single-player sessions or without a match, so callers need not
  // check the game type.
  if (gameType != NetworkGameType::Matchmaking || !mm || !matchInfo_) return;
  mm->SetMatchAttributes(matchInfo_->networkId, true, 0, [](bool ok, const std::string& info) {
    Debug::Log(ok ? std::string("Match shown") : "Match not shown: " + info);
  });
}

void NetworkManager::UnlistMatch() {
  Matchmaker* mm = matchMaker();
  // Hiding does not close the match: a connection that still arrives during play is refused by
  // OnServerConnect because the state is no longer InLobby.
  if (gameType != NetworkGameType::Matchmaking || !mm || !matchInfo_) return;
  mm->SetMatchAttributes(matchInfo_->networkId, false, 0, [](bool ok, const std::string& info) {
    Debug::Log(ok ? std::string("Match hidden") : "Match not hidden: " + info);
  });
}

// ---------------------------------------------------------------- players

void NetworkManager::RegisterNetworkPlayer(LobbyNetworkPlayer* player) {
  if (!player) return;
  Debug::Log("PlayerJoined");
  prune();
  // Registering the same player twice keeps one list entry, so it cannot take up two numbers.
  if (std::find(connectedPlayers.begin(), connectedPlayers.end(), Ref<LobbyNetworkPlayer>(player)) ==
      connectedPlayers.end())
    connectedPlayers.emplace_back(player);
  player->becameReady.Subscribe(this, [this](LobbyNetworkPlayer* p) { OnPlayerSetReady(p); });
  // Numbers are given out before the scene call and playerJoined, so on the server both already
  // see the player's number.
  if (s_IsServer()) UpdatePlayerIDs();
  // A player that registers after the scene has loaded missed the loop in OnClientSceneChanged, so
  // it gets its enter call here.
  if (ActiveSceneIs(currentSceneName)) player->OnEnterGameScene();
  else if (ActiveSceneIs(s_LobbySceneName)) player->OnEnterLobbyScene();
  playerJoined.Raise(player);
  player->gameDetailsReady.Subscribe(this, [this] { gameModeUpdated.Raise(); });
}

void NetworkManager::DeregisterNetworkPlayer(LobbyNetworkPlayer* player) {
  if (!player) return;
  Debug::Log("Player left");
  // The entry may already be gone through OnServerRemovePlayer; that is harmless, and the
  // numbering and playerLeft still follow.
  std::erase_if(connectedPlayers, [player](const Ref<LobbyNetworkPlayer>& p) { return !p || p.get() == player; });
  // Closes the gap left behind: when player 1 of 0, 1, 2, 3 leaves, 2 becomes 1 and 3 becomes 2.
  // Code that keeps a number across a departure may then mean another player.
  if (s_IsServer()) UpdatePlayerIDs();
  playerLeft.Raise(player);
  player->becameReady.Unsubscribe(this);
  player->gameDetailsReady.Unsubscribe(this);
}

void NetworkManager::UpdatePlayerIDs() {
  prune();
  // Pruning first is what makes the unchecked dereference here valid.
  for (size_t i = 0; i < connectedPlayers.size(); ++i) connectedPlayers[i]->SetPlayerId(static_cast<int>(i));
}

LobbyNetworkPlayer* NetworkManager::GetPlayerById(int id) const {
  // With three players, ids 0 to 2 are in range, while -1 and 3 give null. The negative test must
  // come before the cast, which would turn -1 into a huge index.
  if (id < 0 || static_cast<size_t>(id) >= connectedPlayers.size()) return nullptr;
  return connectedPlayers[static_cast<size_t>(id)].get();
}

LobbyNetworkPlayer* NetworkManager::GetPlayerForConnection(NetConnection& conn) const {
  NetworkIdentity* player = conn.playerObject();
  return player ? player->gameObject()->GetComponent<LobbyNetworkPlayer>() : nullptr;
}

bool NetworkManager::AllPlayersReady() const {
  // Enough players are needed before readiness counts: one ready player alone in a lobby gives
  // false, because two are required, while single player passes with one.
  if (!hasSufficientPlayers()) return false;
  for (auto& p : connectedPlayers)
    if (p && !p->ready()) return false;
  return true;
}

void NetworkManager::OnPlayerSetReady(LobbyNetworkPlayer* /*player*/) {
  // Runs on each ready signal, and the event is raised when the last missing player confirms.
  if (AllPlayersReady()) serverPlayersReadied.Raise();
}

// ---------------------------------------------------------------- layer callbacks: server

void NetworkManager::OnStartServer() {
  Debug::Log("OnStartServer ");
  if (NetLayer* layer = Layer()) layer->ClearNetworkSceneName();
}

void NetworkManager::OnStopServer() {
  Debug::Log("OnStopServer");
  NetLayer* layer = Layer();
  // A copy is walked because destroying a player may take it out of the list. The list is emptied
  // before serverStopped, so listeners find no players.
  for (auto& p : std::vector<Ref<LobbyNetworkPlayer>>(connectedPlayers))
    if (p && layer) layer->Destroy(p->gameObject());
  connectedPlayers.clear();
  if (layer) layer->ClearNetworkSceneName();
  serverStopped.Raise();
}

void NetworkManager::OnStartHost() {
  Debug::Log("OnStartHost");
  // The callback is taken out before it runs, so it can store a new one without that being wiped
  // afterwards. The explicit null is needed because a moved-from std::function has an unspecified
  // value.
  auto callback = std::move(m_NextHostStartedCallback);
  m_NextHostStartedCallback = nullptr;
  if (callback) callback();
  hostStarted.Raise();
}

void NetworkManager::OnStopHost() { Debug::Log("OnStopHost "); }

void NetworkManager::OnServerConnect(NetConnection& conn) {
  Debug::Log("OnServerConnect\nID " + Str(conn.connectionId()) + "\nAddress " + conn.address() + "\nHostID " +
             Str(conn.hostId()));
  NetLayer* layer = Layer();
  // With a limit of 4, a newcomer is accepted while the layer counts up to 3 players and refused
  // at 4. Outside the lobby it is refused whatever the count.
  if (layer && layer->playerCount() < m_MultiplayerMaxPlayers && state == NetworkState::InLobby) {
    // A newcomer makes everyone confirm again.
    ClearAllReadyStates();
  } else {
    conn.Disconnect(NetDisconnectCause::Refused);
  }
  NetSessionHandler::OnServerConnect(conn);
}

void NetworkManager::OnServerDisconnect(NetConnection& conn) {
  Debug::Log("OnServerDisconnect");
  NetSessionHandler::OnServerDisconnect(conn);
  serverClientDisconnected.Raise();
}

void NetworkManager::OnServerReady(NetConnection& conn) {
  Debug::Log("OnServerReady");
  NetSessionHandler::OnServerReady(conn);
}

void NetworkManager::OnServerAddPlayer(NetConnection& conn) {
  Debug::Log("OnServerAddPlayer");
  NetLayer* layer = Layer();
  if (!layer || !m_NetworkPlayerPrefab) {
    Debug::LogError("NetworkManager: no lobby player template (m_NetworkPlayerPrefab).");
    return;
  }
  SceneObject* player = NetLayer::Instantiate(*m_NetworkPlayerPrefab);
  if (!player) return;
  // The player is made in the lobby and has to carry on into the match scene.
  SurviveSceneLoads(player);
  // If the layer does not take the object it is destroyed here, otherwise it would outlive scene
  // changes with no connection owning it.
  if (!layer->AddPlayerForConnection(conn, player)) Destroy(player);
}

void NetworkManager::OnServerRemovePlayer(NetConnection& conn, NetworkIdentity* player) {
  Debug::Log("OnServerRemovePlayer");
  if (!player) return;
  // Taken off the list before the base handler runs, so code reached from there no longer finds
  // this player.
  if (auto* lobby = player->gameObject()->GetComponent<LobbyNetworkPlayer>())
    std::erase_if(connectedPlayers, [lobby](const Ref<LobbyNetworkPlayer>& p) { return !p || p.get() == lobby; });
  NetSessionHandler::OnServerRemovePlayer(conn, player);
}

void NetworkManager::OnServerError(NetConnection& conn, NetError error) {
  serverError.Raise(&conn, static_cast<int>(error));
}

void NetworkManager::OnServerSceneChanged(const std::string& sceneName) {
  Debug::Log("OnServerSceneChanged");
  sceneChanged.Raise(true, sceneName);
  // Back in the lobby the match is shown again, undoing the hiding done by ProgressToGameScene.
  if (sceneName == s_LobbySceneName) {
    ListMatch();
    if (NetLayer* layer = Layer()) layer->ClearNetworkSceneName();
  }
}

// ---------------------------------------------------------------- layer callbacks: client

void NetworkManager::OnStartClient() { Debug::Log("OnStartClient "); }

void NetworkManager::OnStopClient() {
  Debug::Log("OnStopClient");
  // Uses the plain Destroy, not the layer's as OnStopServer does, since a client removes just its
  // local copies.
  for (auto& p : std::vector<Ref<LobbyNetworkPlayer>>(connectedPlayers))
    if (p) Destroy(p->gameObject());
  connectedPlayers.clear();
  clientStopped.Raise();
}

void NetworkManager::OnClientConnect(NetConnection& conn) {
  Debug::Log("OnClientConnect=========================================");
  // The base handler runs before the event, so listeners act after the layer's own connect
  // handling.
  NetSessionHandler::OnClientConnect(conn);
  clientConnected.Raise(&conn);
}

void NetworkManager::OnClientDisconnect(NetConnection& conn, NetDisconnectCause cause) {
  Debug::Log("OnClientDisconnect");
  NetSessionHandler::OnClientDisconnect(conn, cause);
  clientDisconnected.Raise(&conn);
}

void NetworkManager::OnClientError(NetConnection& conn, NetError error) {
  Debug::Log("OnClientError");
  NetSessionHandler::OnClientError(conn, error);
  clientError.Raise(&conn, static_cast<int>(error));
}

void NetworkManager::OnClientNotReady(NetConnection& conn) {
  Debug::Log("OnClientNotReady ");
  NetSessionHandler::OnClientNotReady(conn);
}

void NetworkManager::OnClientSceneChanged(NetConnection& conn) {
  Debug::Log("OnClientSceneChanged");
  NetSessionHandler::OnClientSceneChanged(conn);
  Scene* scene = SceneManager::GetActiveScene();
  std::string name = scene ? scene->name() : "";
  prune();
  if (name == currentSceneName) {
    state = NetworkState::InGame;
    for (auto& p : std::vector<Ref<LobbyNetworkPlayer>>(connectedPlayers))
      if (p) p->OnEnterGameScene();
  } else if (name == s_LobbySceneName) {
    // Inactive is kept, so a menu scene that finishes loading after the session was left does not
    // bring the session back to life.
    if (state != NetworkState::Inactive) state = isSinglePlayer() ? NetworkState::Pregame : NetworkState::InLobby;
    for (auto& p : std::vector<Ref<LobbyNetworkPlayer>>(connectedPlayers))
      if (p) p->OnEnterLobbyScene();
  }
  // The flag tells which side reports the change: false here, true in OnServerSceneChanged. A host
  // can therefore raise the event for both sides.
  sceneChanged.Raise(false, name);
}

// ---------------------------------------------------------------- matchmaker answers

void NetworkManager::OnMatchCreate(bool success, const std::string& extendedInfo, const MatchInfo& info) {
  Debug::Log("OnMatchCreate");
  if (success) {
    matchInfo_ = info;
    // The layer's part: host the match on the port announced with it.
    if (!StartHost()) {
      Debug::LogError("The match was created but the host did not start: " + extendedInfo);
      if (Matchmaker* mm = matchMaker())
        mm->DestroyMatch(info.networkId, 0, [this](bool ok, const std::string& why) { OnDestroyMatch(ok, why); });
      matchInfo_.reset();
      success = false;
    }
  } else {
    Debug::Log("Match not created: " + extendedInfo);
    if (NetLayer* layer = Layer()) layer->StopServer();  // the port bound for it
  }
  // The state is settled before the callback and the event, so both may query it or, after a
  // failure, start a new session.
  state = success ? NetworkState::InLobby : NetworkState::Inactive;
  auto callback = std::move(m_NextMatchCreatedCallback);
  m_NextMatchCreatedCallback = nullptr;
  if (callback) callback(success, info);
  matchCreated.Raise(success, info);
}

void NetworkManager::OnMatchJoined(bool success, const std::string& extendedInfo, const MatchInfo& info) {
  Debug::Log(std::string("OnMatchJoined ") + TrueFalse(success));
  if (success) {
    matchInfo_ = info;
    NetLayer* layer = Layer();
    // A joined match is just an address and port; the client still has to start. If it does not,
    // the stored match is dropped and the join counts as failed.
    if (!layer || !layer->StartClient(info.address, info.port)) {
      matchInfo_.reset();
      success = false;
    }
  } else {
    Debug::Log("Match not joined: " + extendedInfo);
  }
  // Failure leads to Pregame, not Inactive as for a host, because the matchmaker session stays
  // open for another attempt.
  state = success ? NetworkState::InLobby : NetworkState::Pregame;
  auto callback = std::move(m_NextMatchJoinedCallback);
  m_NextMatchJoinedCallback = nullptr;
  if (callback) {
    Debug::Log("m_NextMatchJoinedCallback ....=================");
    callback(success, info);
  }
  Debug::Log("m_NextMatchJoinedCallback ....=================");
  matchJoined.Raise(success, info);
}

void NetworkManager::OnDropConnection(bool /*success*/, const std::string& extendedInfo) {
  Debug::Log("OnDropConnection");
  if (!extendedInfo.empty()) Debug::Log(extendedInfo);
  // Changes neither state nor match here; reacting to the drop is left to the listeners.
  matchDropped.Raise();
}

void NetworkManager::OnDestroyMatch(bool success, const std::string& extendedInfo) {
  Debug::Log("OnDestroyMatch ");
  if (!success) Debug::Log(extendedInfo);
}

}  // namespace wv
