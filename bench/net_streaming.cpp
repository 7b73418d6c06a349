// A host streaming four clients' cars at the cycle the cars use: every car's
// owner sends one sample per 0.02 s physics step in turn (inputs, lights,
// pose: each kind once per 0.06 s cycle), the host stores each in the car's
// replicated list and relays the change to every client. The clients are
// peers on 127.0.0.1 that speak the wire protocol by hand; the host runs its
// frames at 60 per second of wall-clock time for ten seconds.
// Counters: bytes per second per car on the wire, as the transport counts
// them (its headers and acknowledgements included; up: owner to host, down:
// host to one client and to all four), the same for our own packets alone,
// and the share of one core the host's frames took.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "netlayer/NetConnection.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetReader.h"
#include "netlayer/NetSocket.h"
#include "netlayer/NetlayerModule.h"
#include "netmatch/NetMatchModule.h"
#include "netmatch/NetworkVehiclePlayer.h"

using namespace wv;

namespace {

const char* kPlayer = R"({"name": "BenchPlayer", "components": [{"$type": "NetworkIdentity"},
  {"$type": "LobbyNetworkPlayer"}]})";
const char* kCar = R"({"name": "BenchCar", "components": [{"$type": "NetworkIdentity"},
  {"$type": "NetworkVehiclePlayer"}]})";

// Gives each client its player and a car of its own.
class Handler : public NetSessionHandler {
 public:
  void OnServerAddPlayer(NetConnection& conn) override {
    NetLayer* layer = NetLayer::Get();
    layer->AddPlayerForConnection(conn, NetLayer::Instantiate(*Assets::Load<Template>("BenchPlayer")));
    layer->Spawn(NetLayer::Instantiate(*Assets::Load<Template>("BenchCar")), &conn);
  }
};

double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A client that frames its messages by hand.
struct Client {
  NetSocket socket;
  bool connected = false, welcomed = false;
  uint32_t car = 0;

  void Send(NetMessage kind, const NetWriter& payload) {
    std::vector<uint8_t> p{kNetProtocolVersion, static_cast<uint8_t>(kind), static_cast<uint8_t>(payload.size() & 0xff),
                           static_cast<uint8_t>(payload.size() >> 8)};
    p.insert(p.end(), payload.bytes().begin(), payload.bytes().end());
    socket.Send(1, p.data(), p.size());
  }
  void Pump() {
    socket.Service([&](const NetSocketEvent& ev) {
      if (ev.type == NetSocketEvent::Type::Connect) connected = true;
      if (ev.type != NetSocketEvent::Type::Receive || ev.size < 1) return;
      for (size_t at = 1; at + 3 <= ev.size;) {
        size_t n = ev.data[at + 1] | (ev.data[at + 2] << 8);
        if (at + 3 + n > ev.size) break;
        auto kind = static_cast<NetMessage>(ev.data[at]);
        NetReader r(ev.data + at + 3, n);
        if (kind == NetMessage::Welcome) welcomed = true;
        if (kind == NetMessage::Spawn) {
          uint32_t netId = r.ReadPackedUInt32();
          r.ReadPackedUInt32();
          std::string asset = r.ReadString();
          uint8_t flags = r.ReadByte();
          if (asset == "BenchCar" && (flags & kSpawnAuthority)) car = netId;
        }
        at += 3 + n;
      }
    });
    socket.Flush();
  }
  void Command(int32_t id, const NetWriter& args) {
    NetWriter w;
    w.WritePackedUInt32(car);
    w.WriteByte(0);
    w.WriteInt32(id);
    w.WriteBytes(args.bytes());
    Send(NetMessage::Command, w);
  }
};

void BM_HostStreamingFourCars(benchmark::State& state) {
  Debug::SetEcho(false);
  RegisterNetlayerTypes();
  RegisterNetMatchTypes();
  auto engine = std::make_unique<Engine>(EngineOptions{});
  NetLayer* layer = InstallNetlayer(*engine);
  Handler handler;
  layer->SetHandler(&handler);
  for (auto [name, json] : {std::pair{"BenchPlayer", kPlayer}, {"BenchCar", kCar}}) {
    Assets::Add<Template>(name, std::make_shared<Template>(name, ParseJson(json).value, ""));
    layer->RegisterSpawnable(name);
  }
  engine->LoadSceneFromJson(R"({"objects": [{"name": "Ground"}]})", "Bench");
  NetServerOptions options;
  options.bindAddress = "127.0.0.1";
  options.maxConnections = 8;
  layer->StartHost(options);
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 4; ++i) {
    auto c = std::make_unique<Client>();
    std::string error;
    c->socket.Connect("127.0.0.1", layer->serverPort(), kNetProtocolVersion, error);
    clients.push_back(std::move(c));
  }
  auto frame = [&] {
    for (auto& c : clients) c->Pump();
    engine->Frame(1.0 / 60);
  };
  // Join: hello, ready, a player and a car each.
  for (int f = 0; f < 600; ++f) {
    frame();
    for (auto& c : clients) {
      if (c->connected && !c->welcomed) {
        NetWriter hello;
        hello.WriteUInt16(kNetProtocolVersion);
        c->Send(NetMessage::Hello, hello);
        c->connected = false;
      }
    }
    bool all = true;
    for (auto& c : clients) all = all && c->welcomed;
    if (all) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (auto& c : clients) {
    c->Send(NetMessage::Ready, NetWriter());
    c->Send(NetMessage::AddPlayer, NetWriter());
  }
  for (int f = 0; f < 300; ++f) {
    frame();
    bool all = true;
    for (auto& c : clients) all = all && c->car != 0;
    if (all) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  VehicleInput input;
  input.gasInput = 1;
  input.gear = 2;
  VehicleLights lights;
  VehicleTransform pose;
  pose.position = {10, 0.6f, 20};
  pose.rotation = {0, 0.38f, 0, 0.92f};
  pose.rigidLinearVelocity = {7, 0, 9};
  NetWriter inputArgs, lightArgs, poseArgs;
  NetCodec<VehicleInput>::Write(inputArgs, input);
  NetCodec<VehicleLights>::Write(lightArgs, lights);
  NetCodec<VehicleTransform>::Write(poseArgs, pose);

  const double seconds = 10;
  double hostCpu = 0, wall = 0;
  NetStats before{};
  for (auto _ : state) {
    before = layer->stats();
    auto start = std::chrono::steady_clock::now();
    double nextStep = 0;
    int step = 0;
    for (;;) {
      double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (now >= seconds) break;
      // Each physics step every owner sends the next kind of its cycle.
      while (nextStep <= now) {
        for (auto& c : clients) {
          switch (step % 3) {
            case 0: c->Command(NetworkVehiclePlayer::kCmdVehicleInputs, inputArgs); break;
            case 1: c->Command(NetworkVehiclePlayer::kCmdVehicleLights, lightArgs); break;
            default: c->Command(NetworkVehiclePlayer::kCmdVehicleTransform, poseArgs); break;
          }
        }
        ++step;
        nextStep += 0.02;
      }
      for (auto& c : clients) c->Pump();
      double t0 = ThreadSeconds();
      engine->Frame(1.0 / 60);
      hostCpu += ThreadSeconds() - t0;
      std::this_thread::sleep_until(start + std::chrono::duration<double>(std::ceil((now + 1e-6) * 60) / 60));
    }
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  NetStats after = layer->stats();
  double up = static_cast<double>(after.wireBytesReceived - before.wireBytesReceived) / wall;
  double down = static_cast<double>(after.wireBytesSent - before.wireBytesSent) / wall;
  state.counters["up_B_per_s_per_car"] = up / 4;
  state.counters["down_B_per_s_per_car_per_client"] = down / 16;
  state.counters["down_B_per_s_per_car_all_clients"] = down / 4;
  // Our own packets, before the transport's headers and acknowledgements.
  state.counters["payload_up_B_per_s_per_car"] =
      static_cast<double>(after.payloadBytesReceived - before.payloadBytesReceived) / wall / 4;
  state.counters["payload_down_B_per_s_per_car_per_client"] =
      static_cast<double>(after.payloadBytesSent - before.payloadBytesSent) / wall / 16;
  state.counters["host_cpu_pct"] = 100 * hostCpu / wall;
  state.counters["refused"] = static_cast<double>(after.refusalsTotal());
  layer->StopHost();
  layer->SetHandler(nullptr);
}

}  // namespace

BENCHMARK(BM_HostStreamingFourCars)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
