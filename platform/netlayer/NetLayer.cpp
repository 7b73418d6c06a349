/*
 * Runs a network session as server, client or host, and keeps the table of networked objects under
 * their net ids. Each frame OnFrameBegin polls incoming packets, carries out stops asked for
 * meanwhile and completes a loaded scene change, while OnEndOfFrame turns dirty state into
 * messages and flushes them. The start methods refuse a second session, and the stop methods wait
 * while polling_ is nonzero, so server and client outlive the packets they are handling. Session
 * events go to a handler, whose default methods call back into the layer to ready the client, add
 * its player and clean up.
 */
#include "netlayer/NetLayer.h"

#include <algorithm>

#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "core/Template.h"
#include "core/Text.h"
#include "core/Time.h"
#include "netlayer/Matchmaker.h"
#include "netlayer/NetCalls.h"
#include "netlayer/NetClient.h"
#include "netlayer/NetConnection.h"
#include "netlayer/NetServer.h"
#include "netlayer/NetworkBehaviour.h"
#include "netlayer/NetworkIdentity.h"

namespace wv {
namespace {

// The layer constructed last; the default handlers and NetConnection reach it through Get.
NetLayer* g_layer = nullptr;

NetworkIdentity* Resolve(ObjectId id) { return dynamic_cast<NetworkIdentity*>(Object::Resolve(id)); }

// Every identity in a scene (inactive ones too), in scene order.
void CollectIdentities(SceneObject* o, std::vector<NetworkIdentity*>& out) {
  // A parent comes before its children, depth first, which decides who wins when two objects share
  // a scene id.
  if (auto* id = o->GetComponent<NetworkIdentity>()) out.push_back(id);
  for (Transform* ch : o->transform()->children()) CollectIdentities(ch->gameObject(), out);
}

}  // namespace

const char* NetDisconnectCauseName(NetDisconnectCause cause) {
  switch (cause) {
    case NetDisconnectCause::None: return "none";
    case NetDisconnectCause::Closed: return "closed";
    case NetDisconnectCause::Timeout: return "timeout";
    case NetDisconnectCause::Refused: return "refused";
    case NetDisconnectCause::Version: return "version";
    case NetDisconnectCause::Misbehaving: return "misbehaving";
    case NetDisconnectCause::Full: return "full";
  }
  // Reached by a value outside the enum, such as a cause cast from a plain number.
  return "unknown";
}

const char* NetErrorName(NetError error) {
  switch (error) {
    case NetError::Ok: return "ok";
    case NetError::Timeout: return "timeout";
    case NetError::Refused: return "refused";
    case NetError::Version: return "version";
    case NetError::Transport: return "transport";
    case NetError::BadAddress: return "bad address";
  }
  return "unknown";
}

// ---------------------------------------------------------------- default handling

void NetSessionHandler::OnServerDisconnect(NetConnection& conn) {
  NetLayer* layer = NetLayer::Get();
  if (!layer) return;
  // The player goes first, through its own hook, so a handler that overrides the hook decides what
  // happens to it. The loop below walks the copy that objects() returns, because Destroy erases
  // entries from the table itself.
  if (NetworkIdentity* player = conn.playerObject()) OnServerRemovePlayer(conn, player);
  // What the client owned goes with it.
  for (NetworkIdentity* id : layer->objects())
    if (id->ownerConnectionId() == conn.connectionId()) layer->Destroy(id->gameObject());
}

void NetSessionHandler::OnServerReady(NetConnection& conn) {
  if (NetLayer* layer = NetLayer::Get(); layer && layer->server()) layer->server()->SetReady(conn);
}

void NetSessionHandler::OnServerRemovePlayer(NetConnection& /*conn*/, NetworkIdentity* player) {
  if (NetLayer* layer = NetLayer::Get(); layer && player) layer->Destroy(player->gameObject());
}

void NetSessionHandler::OnClientConnect(NetConnection& /*conn*/) {
  if (NetLayer* layer = NetLayer::Get()) {
    // Ready comes before the player request. On a host both calls are handled by the server at
    // once, without a message.
    layer->ClientReady();
    layer->ClientAddPlayer();
  }
}

void NetSessionHandler::OnClientDisconnect(NetConnection& /*conn*/, NetDisconnectCause /*cause*/) {
  // During polling this only sets a flag, so the connection passed in stays valid until the packet
  // is done.
  if (NetLayer* layer = NetLayer::Get()) layer->StopClient();
}

void NetSessionHandler::OnClientError(NetConnection& /*conn*/, NetError /*error*/) {
  if (NetLayer* layer = NetLayer::Get()) layer->StopClient();
}

void NetSessionHandler::OnClientSceneChanged(NetConnection& conn) {
  NetLayer* layer = NetLayer::Get();
  if (!layer) return;
  // ServerChangeScene made every client not ready, so readiness is announced again. A player is
  // asked for only if none is left from before the change.
  layer->ClientReady();
  if (!conn.playerObject()) layer->ClientAddPlayer();
}

// ---------------------------------------------------------------- the layer

NetLayer::NetLayer() { g_layer = this; }

NetLayer::~NetLayer() {
  // A newer layer may have taken the pointer over, and it must keep it.
  if (g_layer == this) g_layer = nullptr;
}

NetLayer* NetLayer::Get() { return g_layer; }

double NetLayer::now() const { return Time::realtimeSinceStartup(); }

bool NetLayer::serverActive() const { return server_ && server_->active(); }
bool NetLayer::clientActive() const { return client_ && client_->active(); }
bool NetLayer::isHost() const { return serverActive() && clientActive() && client_->isLocal(); }
uint16_t NetLayer::serverPort() const { return server_ ? server_->port() : 0; }
int NetLayer::playerCount() const { return serverActive() ? server_->acceptedCount() : 0; }

NetConnection* NetLayer::clientConnection() const { return clientActive() ? &client_->connection() : nullptr; }

NetConnection* NetLayer::FindConnection(int connectionId) const {
  return serverActive() ? server_->Find(connectionId) : nullptr;
}

std::vector<NetConnection*> NetLayer::connections() const {
  return serverActive() ? server_->connections() : std::vector<NetConnection*>{};
}

void NetLayer::RegisterSpawnable(const std::string& templateName) {
  // An empty name is ignored because an empty assetId_ means "no template" in Spawn.
  if (!templateName.empty()) spawnable_.insert(templateName);
}

void NetLayer::AllowScene(const std::string& sceneName) {
  if (!sceneName.empty()) scenes_.insert(sceneName);
}

// Sets the server up ahead of the session and returns its port, or 0 with error filled in.
// StartServer and StartHost then go on with this same server_ instead of making a new one.
uint16_t NetLayer::PrepareServer(const NetServerOptions& options, std::string& error) {
  if (serverActive()) {
    error = "a server is already running";
    return 0;
  }
  if (!server_) server_ = std::make_unique<NetServer>(*this);
  if (!server_->Prepare(options, error)) {
    // A failed server is discarded so that the next attempt begins with a new one.
    server_.reset();
    return 0;
  }
  return server_->port();
}

bool NetLayer::StartServer(const NetServerOptions& options) {
  if (active()) {
    Debug::LogError("A network session is already running.");
    return false;
  }
  if (!server_) server_ = std::make_unique<NetServer>(*this);
  std::string error;
  if (!server_->Start(options, false, error)) {
    Debug::LogError("Cannot start the server: " + error);
    server_.reset();
    return false;
  }
  networkScene_.clear();
  // Scene objects are spawned before the handler hears of the start, so OnStartServer already
  // finds them in the table.
  SpawnSceneObjects();
  updatePacing();
  handler().OnStartServer();
  return true;
}

bool NetLayer::StartHost(const NetServerOptions& options) {
  if (active()) {
    Debug::LogError("A network session is already running.");
    return false;
  }
  if (!server_) server_ = std::make_unique<NetServer>(*this);
  std::string error;
  if (!server_->Start(options, true, error)) {
    Debug::LogError("Cannot start the host: " + error);
    server_.reset();
    return false;
  }
  networkScene_.clear();
  client_ = std::make_unique<NetClient>(*this);
  // The local client is set up before the scene objects spawn, so their start hooks run with both
  // sides in place.
  client_->StartLocal(*server_);
  SpawnSceneObjects();
  updatePacing();
  handler().OnStartServer();
  handler().OnStartClient();
  // No welcome packet arrives on a host, so the connect event is raised here. Each check is
  // repeated because the handler call before it may have stopped the session.
  if (clientActive()) handler().OnClientConnect(client_->connection());
  if (serverActive()) handler().OnStartHost();
  return true;
}

bool NetLayer::StartClient(const std::string& address, uint16_t port) {
  if (active()) {
    Debug::LogError("A network session is already running.");
    return false;
  }
  client_ = std::make_unique<NetClient>(*this);
  std::string error;
  if (!client_->Connect(address, port, error)) {
    Debug::LogError("Cannot connect to " + address + ":" + Str(static_cast<int>(port)) + ": " + error);
    // Without this reset a failed client would stay behind and be taken for one that has ended,
    // which OnFrameBegin reports with OnStopClient.
    client_.reset();
    return false;
  }
  updatePacing();
  handler().OnStartClient();
  return true;
}

bool NetLayer::StartDetachedClient() {
  if (active()) return false;
  client_ = std::make_unique<NetClient>(*this);
  client_->StartDetached();
  return true;
}

void NetLayer::FeedClientPacket(const uint8_t* data, size_t size) {
  if (!clientActive() || client_->isLocal()) return;
  // Counts as polling, just as in OnFrameBegin: a stop requested by the packet's handling must not
  // delete client_ while HandlePacket is still running on it.
  ++polling_;
  client_->HandlePacket(data, size);
  --polling_;
  runDeferredStops();
}

void NetLayer::FeedServerPacket(int connectionId, const uint8_t* data, size_t size) {
  if (!serverActive()) return;
  ++polling_;
  server_->HandlePacket(connectionId, data, size);
  --polling_;
  runDeferredStops();
}

void NetLayer::StopHost() {
  // The request is only noted during polling; runDeferredStops repeats the call once the count is
  // back to zero.
  if (polling_) {
    stopHostLater_ = true;
    return;
  }
  // Without a full host the call still ends whichever side is running, and each of the two stops
  // copes with the other side being absent.
  if (!isHost()) {
    StopClient();
    StopServer();
    return;
  }
  handler().OnStopHost();
  StopServer();  // its own client goes with it
}

void NetLayer::StopServer() {
  if (polling_) {
    stopServerLater_ = true;
    return;
  }
  if (!serverActive()) {
    server_.reset();  // a prepared socket that never started
    return;
  }
  handler().OnStopServer();
  // Read before the server stops, as stopping it can change the state of the local client.
  const bool hostClient = clientActive() && client_->isLocal();
  // The server goes first: its clients hear it stop, and when this game's own
  // client reports stopped the whole session is gone.
  server_->Stop();
  server_.reset();
  // With server_ gone, the objects are taken down without a destroy message for each one.
  DestroyAllObjects(false);
  networkScene_.clear();
  pendingScene_.clear();
  sceneLoaded_ = false;
  if (hostClient) {
    client_.reset();
    handler().OnStopClient();
  }
  updatePacing();
}

void NetLayer::StopClient() {
  if (polling_) {
    stopClientLater_ = true;
    return;
  }
  // Makes a repeated stop harmless: OnStopClient is raised once for each client_ that existed.
  if (!client_) return;
  bool local = client_->isLocal();
  // A client that has already ended, for example after a lost connection, skips Stop but still
  // gets the rest of the cleanup.
  if (client_->active()) client_->Stop();
  handler().OnStopClient();
  client_.reset();
  // On a host the objects and the pending scene belong to the server, which may keep running
  // without its client.
  if (!local) {
    DestroyAllObjects(true);
    pendingScene_.clear();
    sceneLoaded_ = false;
  }
  updatePacing();
}

void NetLayer::updatePacing() {
  // A matchmaker conversation is part of the session too: its answers and timeouts run on the clock.
  bool want = active() || matchMaker_ != nullptr;
  // pacingHeld_ keeps holds and releases in pairs, so this may be called after any change, and on
  // every frame, without holding twice.
  if (want == pacingHeld_) return;
  pacingHeld_ = want;
  if (Engine* e = Engine::Current()) {
    if (want) e->HoldRealtimePacing();
    else e->ReleaseRealtimePacing();
  }
}

// ---------------------------------------------------------------- objects

uint32_t NetLayer::Register(NetworkIdentity* identity, uint32_t netId) {
  // Zero asks for a free id. The search skips ids in use, and also 0 itself when the counter
  // wraps: with nextNetId_ at 5 and ids 5 and 6 taken, the object gets 7 and the counter moves to
  // 8. A nonzero netId is used as given and replaces any entry under it.
  if (netId == 0) {
    while (objects_.count(nextNetId_) || nextNetId_ == 0) ++nextNetId_;
    netId = nextNetId_++;
  }
  // The table holds object ids, not pointers, so an object destroyed elsewhere resolves to null in
  // FindObject and is left out of objects().
  objects_[netId] = identity->objectId();
  identity->netId_ = netId;
  return netId;
}

void NetLayer::Unregister(uint32_t netId) { objects_.erase(netId); }

NetworkIdentity* NetLayer::FindObject(uint32_t netId) const {
  auto it = objects_.find(netId);
  return it == objects_.end() ? nullptr : Resolve(it->second);
}

std::vector<NetworkIdentity*> NetLayer::objects() const {
  std::vector<NetworkIdentity*> out;
  for (auto& [id, ref] : objects_)
    if (NetworkIdentity* n = Resolve(ref)) out.push_back(n);
  return out;
}

bool NetLayer::Spawn(SceneObject* obj, NetConnection* authority) {
  if (!serverActive()) {
    Debug::LogWarning("Spawn called without an active server.");
    return false;
  }
  NetworkIdentity* id = obj ? obj->GetComponent<NetworkIdentity>() : nullptr;
  if (!id) {
    Debug::LogError("Spawn: the object has no NetworkIdentity.");
    return false;
  }
  // Spawning twice is a success without effect; the owner given the second time is ignored.
  if (id->spawned()) return true;
  // A template's copy is named after the template ("NAME(Clone)") unless renamed.
  if (id->sceneId == 0 && id->assetId_.empty()) {
    std::string name = obj->name();
    const std::string clone = "(Clone)";
    // "Car(Clone)" has 10 characters and the suffix 7, so the name is cut to the 3 of "Car". A
    // name that is nothing but the suffix stays as it is, since cutting it would leave an empty
    // name.
    if (name.size() > clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
      name.resize(name.size() - clone.size());
    // Taken over only if registered; otherwise assetId_ stays empty and the next check refuses the
    // object.
    if (IsSpawnable(name)) id->assetId_ = name;
  }
  if (id->sceneId == 0 && id->assetId_.empty()) {
    Debug::LogError("Spawn: '" + obj->name() + "' was not made from a template the clients know.");
    return false;
  }
  if (id->sceneId == 0 && !IsSpawnable(id->assetId_)) {
    Debug::LogError("Spawn: template '" + id->assetId_ + "' is not registered as spawnable.");
    return false;
  }
  NetConnection* local = server_->localConnection();
  // An owner of -1 means no connection owns the object. In that case the server side holds
  // authority, as it does when the owner is the host's own client.
  id->ownerConnection_ = authority ? authority->connectionId() : -1;
  id->isServer_ = true;
  id->isClient_ = local != nullptr;
  id->hasAuthority_ = !authority || authority == local;
  // Works only because AddPlayerForConnection stores the player's id in the connection before it
  // calls Spawn.
  id->isLocalPlayer_ = local && local->player_ == obj->objectId();
  // The net id is assigned before the hooks run, so they can already send calls from this object.
  Register(id);
  id->collectBehaviours();
  // A copy, so a hook that changes the object's behaviours cannot upset the loops below.
  auto behaviours = id->behaviours();
  id->startedServer_ = true;
  for (NetworkBehaviour* b : behaviours) b->OnStartServer();
  if (id->isClient_) {
    // Only a host gets here. The hooks run in a fixed order: server, client, authority, then local
    // player.
    id->startedClient_ = true;
    for (NetworkBehaviour* b : behaviours) b->OnStartClient();
    if (id->hasAuthority_)
      for (NetworkBehaviour* b : behaviours) b->OnStartAuthority();
    if (id->isLocalPlayer_)
      for (NetworkBehaviour* b : behaviours) b->OnStartLocalPlayer();
  }
  // Checked again because a hook may have destroyed the object. Sending last means that clients
  // hear of it after the server's start hooks have set it up.
  if (id->spawned()) server_->SendSpawnToReady(*id);
  return true;
}

SceneObject* NetLayer::Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation) {
  SceneObject* obj = SceneObject::Instantiate(tmpl, position, rotation);
  // Recording the template here lets Spawn work even if the object is renamed before it is
  // spawned; otherwise Spawn has to derive the template from the name.
  if (auto* id = obj ? obj->GetComponent<NetworkIdentity>() : nullptr) id->assetId_ = tmpl.name();
  return obj;
}

void NetLayer::Destroy(SceneObject* obj) {
  NetworkIdentity* id = obj ? obj->GetComponent<NetworkIdentity>() : nullptr;
  if (!id) {
    if (obj) wv::Destroy(obj);
    return;
  }
  // The message must go before Forget, which sets the net id to 0.
  if (id->spawned() && serverActive()) server_->SendDestroy(id->netId());
  Forget(id);
  wv::Destroy(obj);
}

void NetLayer::Forget(NetworkIdentity* identity) {
  if (!identity->spawned()) return;
  uint32_t netId = identity->netId();
  // The flag limits OnNetworkDestroy to one call, and the behaviours still see the net id while it
  // runs.
  if (!identity->destroyNotified_) {
    identity->destroyNotified_ = true;
    for (NetworkBehaviour* b : identity->behaviours()) b->OnNetworkDestroy();
  }
  auto it = objects_.find(netId);
  // The entry is erased only if it still refers to this object, since Register may have given the
  // same id to another one.
  if (it != objects_.end() && it->second == identity->objectId()) objects_.erase(it);
  identity->netId_ = 0;
}

bool NetLayer::AddPlayerForConnection(NetConnection& conn, SceneObject* player) {
  if (!serverActive()) return false;
  // A connection has at most one living player object; one that is being destroyed does not block
  // a new one.
  if (conn.playerObject()) {
    Debug::LogWarning("AddPlayer: connection " + Str(conn.connectionId()) + " already has a player object.");
    return false;
  }
  if (!player || !player->GetComponent<NetworkIdentity>()) {
    Debug::LogError("AddPlayer: the player object has no NetworkIdentity.");
    return false;
  }
  // Set before Spawn, which compares it to find the local player, and taken back if the spawn
  // fails, so the connection never keeps an object that was not spawned.
  conn.player_ = player->objectId();
  if (!Spawn(player, &conn)) {
    conn.player_ = {};
    return false;
  }
  return true;
}

void NetLayer::DestroyAllObjects(bool sceneObjectsToo) {
  // The list is taken before the table is cleared, because objects() reads that table.
  std::vector<NetworkIdentity*> all = objects();
  objects_.clear();
  dirty_.clear();
  for (NetworkIdentity* id : all) {
    // Objects that Forget already notified are not told twice.
    if (!id->destroyNotified_) {
      id->destroyNotified_ = true;
      for (NetworkBehaviour* b : id->behaviours()) b->OnNetworkDestroy();
    }
    id->netId_ = 0;
    id->isServer_ = id->isClient_ = id->isLocalPlayer_ = id->hasAuthority_ = false;
    id->startedServer_ = id->startedClient_ = false;
    id->ownerConnection_ = -1;
    if (id->sceneId != 0) {
      // A scene object stays in the scene and can be spawned again in a later session, so its
      // notification is armed anew. Only objects made from templates are destroyed below.
      id->destroyNotified_ = false;
      if (!sceneObjectsToo) continue;
    }
    if (id->sceneId == 0) wv::Destroy(id->gameObject());
  }
  hiddenSceneObjects_.clear();
}

void NetLayer::SpawnSceneObjects() {
  Scene* scene = SceneManager::GetActiveScene();
  if (!scene || !serverActive()) return;
  std::vector<NetworkIdentity*> ids;
  // Everything is collected before the first spawn, because start hooks may add or remove objects
  // while the tree would be walked.
  for (SceneObject* root : scene->rootObjects()) CollectIdentities(root, ids);
  std::set<uint32_t> seen;
  for (NetworkIdentity* id : ids) {
    // A scene id of 0 marks an object that does not come from the scene, and spawned ones are
    // skipped so that the method can run again after a scene change.
    if (id->sceneId == 0 || id->spawned()) continue;
    // The first in scene order wins: of three objects with scene ids 4, 4 and 5, the first and the
    // third are spawned.
    if (!seen.insert(id->sceneId).second) {
      Debug::LogError("Scene '" + scene->name() + "': scene id " + Str(static_cast<int64_t>(id->sceneId)) +
                      " is used twice; '" + id->gameObject()->path() + "' is not networked.");
      continue;
    }
    Spawn(id->gameObject(), nullptr);
  }
}

void NetLayer::HideSceneObjects(Scene& scene) {
  hiddenSceneObjects_.clear();
  std::vector<NetworkIdentity*> ids;
  for (SceneObject* root : scene.rootObjects()) CollectIdentities(root, ids);
  for (NetworkIdentity* id : ids) {
    if (id->sceneId == 0) continue;
    if (hiddenSceneObjects_.count(id->sceneId)) {
      Debug::LogError("Scene '" + scene.name() + "': scene id " + Str(static_cast<int64_t>(id->sceneId)) +
                      " is used twice.");
      continue;
    }
    // The map leads from scene id to object, so the hidden object can be found again when the
    // server names it by that id.
    hiddenSceneObjects_[id->sceneId] = id->objectId();
    id->gameObject()->SetActive(false);
  }
}

// ---------------------------------------------------------------- scenes

void NetLayer::ServerChangeScene(const std::string& sceneName) {
  if (!serverActive()) {
    Debug::LogWarning("ServerChangeScene called without an active server.");
    return;
  }
  networkScene_ = sceneName;
  // Both fields are set before LoadScene, since OnSceneLoaded compares the loaded scene's name
  // with pendingScene_.
  pendingScene_ = sceneName;
  sceneLoaded_ = false;
  // Clients lose their ready state before they are told to change, so object messages meant for
  // ready clients do not reach them in the middle of loading.
  server_->SetAllNotReady();
  server_->SendSceneChange(sceneName);
  if (clientActive()) handler().OnClientNotReady(client_->connection());
  SceneManager::LoadScene(sceneName);
}

void NetLayer::OnSceneLoaded(Scene& scene) {
  // A client keeps the new scene's networked objects hidden until the server names them.
  if (clientActive() && !client_->isLocal()) HideSceneObjects(scene);
  // Only a flag is set here; the follow-up runs in the next OnFrameBegin. A scene loaded for
  // another reason has a different name and leaves the change pending.
  if (!pendingScene_.empty() && scene.name() == pendingScene_) sceneLoaded_ = true;
}

bool NetLayer::ClientReady() {
  if (!clientActive()) return false;
  NetConnection& conn = client_->connection();
  if (client_->isLocal()) {
    server_->HandleReady(conn);
  } else {
    // A second call while still ready succeeds without sending the message again.
    if (conn.ready_) return true;
    conn.ready_ = true;
    client_->SendReady();
  }
  return true;
}

bool NetLayer::ClientAddPlayer() {
  if (!clientActive()) return false;
  // The host's request goes straight to the server with the local connection, as there is no
  // socket between them.
  if (client_->isLocal()) server_->HandleAddPlayer(client_->connection());
  else client_->SendAddPlayer();
  return true;
}

// ---------------------------------------------------------------- the frame

bool NetLayer::stopRequested() const { return stopClientLater_ || stopServerLater_ || stopHostLater_; }

void NetLayer::OnFrameBegin() {
  // While the count is above zero, stops asked for by handlers are postponed, which keeps server_
  // and client_ alive until their Poll has returned.
  ++polling_;
  if (server_ && server_->active()) server_->Poll();
  // A stop of the client requested during the server's Poll already keeps the client from handling
  // more packets.
  if (client_ && client_->active() && !client_->isLocal() && !stopClientLater_ && !stopHostLater_) client_->Poll();
  --polling_;
  runDeferredStops();
  // A client that ended by itself while polling is cleaned up here, outside its own code.
  if (client_ && !client_->active()) StopClient();
  if (matchMaker_) matchMaker_->Update();

  if (sceneLoaded_) {
    // The flag and the name are cleared before any handler runs, because a handler may start the
    // next scene change, and clearing afterwards would wipe it out.
    sceneLoaded_ = false;
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    if (serverActive()) {
      // The new scene's objects are spawned first and deferred readies are handled last, so a
      // client that was quick to load becomes ready only once the scene is populated.
      SpawnSceneObjects();
      handler().OnServerSceneChanged(name);
      // Polling is over, so a stop called from the handler takes effect at once and server_ may be
      // gone by now.
      if (serverActive()) server_->ProcessDeferredReadies();
      if (clientActive() && client_->isLocal()) handler().OnClientSceneChanged(client_->connection());
    } else if (clientActive()) {
      handler().OnClientSceneChanged(client_->connection());
    }
  }
  updatePacing();
}

void NetLayer::runDeferredStops() {
  // The flags are copied and cleared first, so a stop requested from within these calls is not
  // lost. After StopHost the other two find nothing left to do and return early.
  bool host = stopHostLater_, server = stopServerLater_, client = stopClientLater_;
  stopHostLater_ = stopServerLater_ = stopClientLater_ = false;
  if (host) StopHost();
  if (client) StopClient();
  if (server) StopServer();
}

void NetLayer::MarkDirty(NetworkIdentity* identity) {
  // However many changes an object sees in a frame, it is queued once; flushDirty clears the flag
  // again.
  if (identity->dirtyQueued_) return;
  identity->dirtyQueued_ = true;
  dirty_.push_back(identity->objectId());
}

void NetLayer::flushDirty() {
  std::vector<ObjectId> dirty;
  // Swapping leaves dirty_ empty, so objects marked during the loop wait for the next flush
  // instead of growing the list being walked.
  dirty.swap(dirty_);
  for (ObjectId ref : dirty) {
    NetworkIdentity* id = Resolve(ref);
    if (!id) continue;
    id->dirtyQueued_ = false;
    // If the object cannot be sent, its dirty bits are still cleared below, so old changes do not
    // pile up.
    bool send = serverActive() && id->spawned() && id->isServer();
    NetWriter w;
    bool any = false;
    if (send) w.WritePackedUInt32(id->netId());
    const auto& list = id->behaviours();
    for (size_t i = 0; i < list.size(); ++i) {
      NetworkBehaviour* b = list[i];
      if (b->syncVarDirtyBits() == 0) continue;
      if (send) {
        // Each delta gets its own writer because its length is written ahead of it. A delta of 5
        // bytes adds 8 to the message: one for the behaviour's index, two for the length and the 5
        // themselves.
        NetWriter delta;
        if (b->OnSerialize(delta, false) && delta.size() <= 0xffff) {
          w.WriteByte(static_cast<uint8_t>(i));
          w.WriteUInt16(static_cast<uint16_t>(delta.size()));
          w.WriteBytes(delta.bytes());
          any = true;
        }
      }
      b->ClearAllDirtyBits();
    }
    // Without any delta the message would hold just the net id, so it is not sent.
    if (any) server_->SendToReady(NetMessage::State, w);
  }
}

void NetLayer::OnEndOfFrame() {
  // Must come before the flushes, so this frame's state changes leave with this frame's packets.
  flushDirty();
  if (server_ && server_->active()) server_->Flush();
  if (client_ && client_->active() && !client_->isLocal()) client_->Flush();
}

void NetLayer::OnShutdown() {
  if (active()) {
    StopClient();
    StopServer();
  }
  StopMatchMaker();
}

NetStats NetLayer::stats() const { return stats_; }

void NetLayer::StartMatchMaker() {
  if (!matchMaker_) matchMaker_ = std::make_unique<Matchmaker>();
  updatePacing();
}

void NetLayer::StopMatchMaker() {
  matchMaker_.reset();
  updatePacing();
}

// ---------------------------------------------------------------- calls

void NetLayer::SendRpc(NetworkBehaviour& from, int32_t id, const std::vector<uint8_t>& args) {
  NetworkIdentity* identity = from.netIdentity();
  if (!identity || !identity->spawned() || !serverActive()) return;
  const auto& list = identity->behaviours();
  auto it = std::find(list.begin(), list.end(), &from);
  if (it == list.end()) return;
  NetWriter w;
  w.WritePackedUInt32(identity->netId());
  // The behaviour travels as its position in the object's list, in one byte. The arguments follow
  // at the end without a length of their own.
  w.WriteByte(static_cast<uint8_t>(it - list.begin()));
  w.WriteInt32(id);
  w.WriteBytes(args);
  server_->SendToReady(NetMessage::Rpc, w);
  // The host's own client runs it on the same object.
  if (clientActive() && client_->isLocal()) {
    if (const NetCallInfo* call = NetCalls::Find(from, id)) {
      // Reading the same encoded bytes gives the host's client the arguments in the form a remote
      // client decodes.
      NetReader r(args);
      call->invoke(from, r);
    }
  }
}

void NetLayer::SendCommand(NetworkBehaviour& from, int32_t id, const char* name, const std::vector<uint8_t>& args) {
  NetworkIdentity* identity = from.netIdentity();
  if (!identity || !identity->spawned() || !clientActive()) return;
  if (client_->isLocal()) {
    // On a host the owner's command runs in place.
    const NetCallInfo* call = NetCalls::Find(from, id);
    // The kind is checked so that an id registered for another sort of call cannot run as a
    // command. The name serves only the log; the call is found by its id.
    if (!call || call->kind != NetCallKind::Command) {
      Debug::LogError(std::string("Command ") + name + " is not registered.");
      return;
    }
    NetReader r(args);
    call->invoke(from, r);
    return;
  }
  const auto& list = identity->behaviours();
  auto it = std::find(list.begin(), list.end(), &from);
  if (it == list.end()) return;
  client_->SendCommand(identity->netId(), static_cast<uint8_t>(it - list.begin()), id, args);
}

void NetLayer::SendListOp(NetworkBehaviour& owner, int32_t listId, uint8_t op, uint32_t index,
                          const std::vector<uint8_t>* item) {
  NetworkIdentity* identity = owner.netIdentity();
  if (!identity || !identity->spawned() || !serverActive() || !identity->isServer()) return;
  const auto& list = identity->behaviours();
  auto it = std::find(list.begin(), list.end(), &owner);
  if (it == list.end()) return;
  NetWriter w;
  w.WritePackedUInt32(identity->netId());
  w.WriteByte(static_cast<uint8_t>(it - list.begin()));
  w.WriteInt32(listId);
  w.WriteByte(op);
  w.WritePackedUInt32(index);
  // Operations that carry no item pass null, and the message then ends after the index.
  if (item) w.WriteBytes(*item);
  // Unlike SendRpc, nothing runs locally on a host, whose client works on the very same object.
  server_->SendToReady(NetMessage::ListOp, w);
}

}  // namespace wv
