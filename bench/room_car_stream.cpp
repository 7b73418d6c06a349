// The state stream of a room car (RoomCarSync) through the game's own
// in-process room server, as free driving together runs it: one driven car
// owned here, and a second member of the room that receives its stream.
//   build/bench/room_car_stream
// Per state rate (rooms.stateRate, states per second; 10 is the game's
// setting): `state_B_per_s` is what the owner sends for the car (target at
// most 3000 bytes per second), `state_msgs_per_s` the states sent, and
// `peer_in_B_per_s` everything the other member receives meanwhile. Frames run
// at 60 per second of wall-clock time, as a networked game does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "audio/AudioModule.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Settings.h"
#include "online/OnlineModule.h"
#include "physics/PhysicsService.h"
#include "profile/ProfileModule.h"
#include "profile/UtilityTypes.h"
#include "render/Renderer.h"
#include "rooms/LocalRoomHost.h"
#include "rooms/RoomService.h"
#include "server/rooms/InProcessRoomHost.h"
#include "ui/Ui.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleModule.h"

namespace {

using namespace wv;

constexpr double kFrame = 1.0 / 60.0;
// Length of one measured window in wall-clock seconds; the loop may run slightly over, so the
// rates are divided by the time really elapsed.
constexpr double kSeconds = 5;

// The box is 20 thick and centred at y = -10, which puts its top at y = 0, one unit below where
// the car is created. It reaches 300 to each side, room for the circle the car drives.
const char* kGround = R"({"name": "Flat", "objects": [
  {"name": "Ground", "static": true, "layer": "Ground", "position": [0, -10, 0],
   "components": [{"$type": "BoxCollider", "size": [600, 20, 600]}]}]})";

// Runs both members of the room until done() holds. The peer is not part of the engine, so it
// needs its own Service call on every pass. A condition that already holds returns true without a
// frame; otherwise false comes back once the time is up.
template <class Done>
bool FrameUntil(Engine& engine, RoomClient& peer, Done done, double seconds = 10) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    peer.Service();
    engine.Frame(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void BM_RoomCarStream(benchmark::State& state) {
  Debug::SetEcho(getenv("WV_BENCH_LOG") != nullptr);
  Application::SetPersistentDataPath("/tmp/wreckvale-bench");
  // Both settings are in place before the room service is installed, and the Clear at the end
  // keeps this rate from carrying over to the next run.
  Settings::Set("rooms.server", Value("local"));
  Settings::Set("rooms.stateRate", Value(static_cast<double>(state.range(0))));
  EngineOptions eo;
  eo.contentDir = std::string(WV_SOURCE_DIR) + "/content";
  auto engine = std::make_unique<Engine>(eo);
  // The benchmark function runs once per rate in the same process, while type registration is
  // meant to happen once, hence the static flag.
  static bool registered = false;
  if (!registered) {
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterUiTypes();
    RegisterVehicleTypes();
    RegisterProfileTypes();
    RegisterSharedUtilityTypes();
    RegisterRoomsTypes();
    RegisterOnlineTypes();
    registered = true;
  }
  InstallPhysics(*engine);
  InstallRenderer(*engine, RenderOptions{});
  InstallInProcessRoomHost();
  RoomService* service = InstallRoomService(*engine);
  RoomClient& rooms = service->client();
  std::string err;
  if (!engine->LoadSceneFromJson(kGround, "Flat", &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  std::string room = "Stream Bench " + std::to_string(state.range(0));
  RoomClient peer;
  // The peer is a bare client with no engine behind it, there only to receive the stream.
  peer.automaticallySyncScene = false;
  peer.SetUserId(RoomClient::MakeUserId());
  // Names the stage being tried. Each line below runs only if the one before succeeded, and the
  // comma operator keeps both assignments under the if, so after a failure step still holds the
  // stage that failed, as in "could not join".
  const char* step = "connect";
  bool ready = rooms.ConnectUsingSettings() && FrameUntil(*engine, peer, [&] { return rooms.isConnectedAndReady(); });
  if (ready) step = "create", ready = rooms.CreateRoom(room, RoomOptions{}) &&
                                   FrameUntil(*engine, peer, [&] { return rooms.inRoom(); });
  if (ready) step = "peer", ready = peer.ConnectToServer(EnsureLocalRoomHost(0, err)) &&
                                 FrameUntil(*engine, peer, [&] { return peer.isConnectedAndReady(); });
  if (ready) step = "join", ready = peer.JoinRoom(room) &&
                                 FrameUntil(*engine, peer, [&] { return peer.inRoom(); });
  if (!ready) {
    state.SkipWithError((std::string("could not ") + step + " " + err).c_str());
    return;
  }
  SceneObject* obj = rooms.Instantiate("RoomPlayerCar1", Vector3(0, 1, 0), Quaternion::identity());
  CarController* car = obj ? obj->GetComponent<CarController>() : nullptr;
  if (!car) {
    state.SkipWithError("no car");
    return;
  }
  // The car is driven from here: gas and steering are set once and stay fixed for the whole
  // window.
  car->externalController = true;
  car->SetCanControl(true);
  car->StartEngine();
  car->gasInput = 0.7f;
  car->steerInput = 0.4f;  // round and round
  for (auto _ : state) {
    // Plain auto copies the counters, so these keep their starting values while the clients go on
    // counting. Subtracting them leaves out the traffic of connecting, joining and creating the
    // car.
    auto sent0 = rooms.traffic();
    auto peer0 = peer.traffic();
    auto start = std::chrono::steady_clock::now(), next = start;
    double elapsed = 0;
    while (elapsed < kSeconds) {
      peer.Service();
      engine->Frame(kFrame);
      // The deadline moves on by a fixed step instead of being taken from the current time, so a
      // slow frame is made up for: after one of 20 ms, the next still ends at about 33.3 ms.
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const auto& sent = rooms.traffic();
    const auto& got = peer.traffic();
    // For example, 15000 bytes over 5 seconds give 3000, just at the target.
    state.counters["state_B_per_s"] = static_cast<double>(sent.stateBytesSent - sent0.stateBytesSent) / elapsed;
    state.counters["state_msgs_per_s"] =
        static_cast<double>(sent.stateMessagesSent - sent0.stateMessagesSent) / elapsed;
    state.counters["peer_in_B_per_s"] = static_cast<double>(got.bytesReceived - peer0.bytesReceived) / elapsed;
    // Speed at the end of the window, a sign that the car was really moving while its states were
    // counted.
    state.counters["car_kmh"] = car->speed();
  }
  // The peer and then the engine go before the host they are connected to. The references taken
  // from the engine, rooms and car among them, must not be used after the reset.
  peer.Disconnect();
  engine.reset();
  StopLocalRoomHost();
  Settings::Clear();
}
// One iteration is already a window of several seconds, so the count is fixed at 1 and the
// counters describe that single window.
BENCHMARK(BM_RoomCarStream)->Arg(10)->Arg(20)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
