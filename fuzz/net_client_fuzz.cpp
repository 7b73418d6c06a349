// libFuzzer target for the client side of the host/client protocol: each
// input is a packet from the server. Whatever it holds, the client refuses it
// or acts on it; a client that left a misbehaving server, or has gathered
// many objects, starts afresh.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Template.h"
#include "netlayer/NetClient.h"
#include "netlayer/NetLayer.h"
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

struct Client {
  std::unique_ptr<Engine> engine;
  NetLayer* layer = nullptr;

  Client() {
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
  }
};

Client& TheClient() {
  static Client client;
  return client;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Client& c = TheClient();
  if (c.layer->objects().size() > 64) c.layer->StopClient();
  if (!c.layer->clientActive()) {
    c.layer->StopClient();
    c.engine->Frame(1.0 / 60);
    c.layer->StartDetachedClient();
  }
  c.layer->FeedClientPacket(data, size);
  c.engine->Frame(1.0 / 60);
  return 0;
}
