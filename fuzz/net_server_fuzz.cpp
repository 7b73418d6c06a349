// libFuzzer target for the host side of the host/client protocol: each input
// is a packet from a connected client that owns a lobby player and a car.
// Whatever it holds, the host refuses it or acts on it and keeps running; a
// client dropped for misbehaving is replaced by a fresh one.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "netlayer/NetConnection.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetServer.h"
#include "netlayer/NetlayerModule.h"
#include "netmatch/NetMatchModule.h"

namespace {

using namespace wv;

const char* kPlayer = R"({"name": "FuzzPlayer", "components": [{"$type": "NetworkIdentity"},
  {"$type": "LobbyNetworkPlayer", "m_TankPrefab": ["FuzzCar"]}]})";
const char* kCar = R"({"name": "FuzzCar", "components": [{"$type": "NetworkIdentity"},
  {"$type": "NetworkVehiclePlayer"}]})";

void AddTemplate(const char* name, const char* json) {
  Assets::Add<Template>(name, std::make_shared<Template>(name, ParseJson(json).value, ""));
}

struct Host {
  std::unique_ptr<Engine> engine;
  NetLayer* layer = nullptr;
  int conn = -1;

  Host() {
    Debug::SetEcho(false);
    RegisterNetlayerTypes();
    RegisterNetMatchTypes();
    EngineOptions o;
    o.contentDir = std::filesystem::temp_directory_path().string();
    o.loadProject = false;
    engine = std::make_unique<Engine>(o);
    layer = InstallNetlayer(*engine);
    AddTemplate("FuzzPlayer", kPlayer);
    AddTemplate("FuzzCar", kCar);
    layer->RegisterSpawnable("FuzzPlayer");
    layer->RegisterSpawnable("FuzzCar");
    engine->LoadSceneFromJson(R"({"objects": [{"name": "Ground"}]})", "FuzzScene");
    NetServerOptions options;
    options.bindAddress = "127.0.0.1";
    options.maxConnections = 64;
    layer->StartHost(options);
  }
  // A client with its player object and a car it owns.
  void join() {
    NetConnection& c = layer->server()->AddDetachedConnection("fuzz");
    conn = c.connectionId();
    std::string error;
    SceneObject* player = NetLayer::Instantiate(*Assets::Load<Template>("FuzzPlayer", &error));
    layer->AddPlayerForConnection(c, player);
    layer->Spawn(NetLayer::Instantiate(*Assets::Load<Template>("FuzzCar", &error)), &c);
  }
};

Host& TheHost() {
  static Host host;
  return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host& h = TheHost();
  if (!h.layer->FindConnection(h.conn)) h.join();
  h.layer->FeedServerPacket(h.conn, data, size);
  h.engine->Frame(1.0 / 60);
  if (!h.layer->serverActive()) std::abort();  // a client's packet may never stop the host
  return 0;
}
