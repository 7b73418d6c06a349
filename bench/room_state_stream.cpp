// The bandwidth of a car's state stream: the game's client (in an engine with
// physics) makes a networked car (PlayerCar1 with its VehicleNetworkSync)
// in a room of an in-process server with a second member, drives it in a
// circle, and counts what the owner sends for its states at rooms.stateRate
// (15 a second by default; --rate N to compare). Figures: message bytes per
// second, and on the wire with ENet's 12 bytes and UDP/IP's 28 per datagram
// (target: at most 3 KB/s per car).
//   build/bench/room_state_stream [--seconds S] [--rate N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "audio/AudioModule.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "input/Input.h"
#include "physics/PhysicsService.h"
#include "render/Renderer.h"
#include "rooms/RoomService.h"
#include "server/rooms/RoomServer.h"
#include "server/rooms/ServerLog.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleModule.h"
#include "vehicle/VehicleNetworkSync.h"

using namespace wv;

int main(int argc, char** argv) {
  double seconds = 10;
  float rate = 15;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--rate")) rate = static_cast<float>(std::atof(argv[i + 1]));
  }
  Debug::SetEcho(false);
  ServerLog::SetMinimumLevel(ServerLog::Level::Error);
  Application::SetPersistentDataPath("/tmp/wreckvale-bench");
  RoomServerConfig cfg;
  cfg.bindHost = "127.0.0.1";
  RoomServer server(cfg);
  std::string err;
  if (!server.StartThread(err)) {
    std::fprintf(stderr, "room_state_stream: %s\n", err.c_str());
    return 1;
  }
  EngineOptions eo;
  eo.contentDir = std::string(WV_SOURCE_DIR) + "/content";
  Engine engine(eo);
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterVehicleTypes();
  RegisterRoomsTypes();
  InstallInput(engine);
  InstallPhysics(engine);
  RoomService* rooms = InstallRoomService(engine);
  RoomClient& client = rooms->client();
  client.settings().server = server.address();
  client.settings().stateRate = rate;
  engine.LoadSceneFromJson(R"({"objects": [{"name": "Ground", "layer": "Ground", "static": true,
      "position": [0, -0.5, 0], "components": [{"$type": "BoxCollider", "size": [4000, 1, 4000]}]}]})", "Flat");

  RoomClientSettings other;
  other.server = server.address();
  RoomClient member(other);
  client.ConnectUsingSettings();
  member.ConnectUsingSettings();
  auto step = [&] {
    engine.Frame(1.0 / 60);
    member.Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  };
  for (int i = 0; i < 300 && !(client.isConnectedAndReady() && member.isConnectedAndReady()); ++i) step();
  client.CreateRoom("Bandwidth");
  for (int i = 0; i < 300 && !client.inRoom(); ++i) step();
  member.JoinRoom("Bandwidth");
  for (int i = 0; i < 300 && !member.inRoom(); ++i) step();
  SceneObject* carObject = client.Instantiate("PlayerCar1", Vector3(0, 1, 0), Quaternion::identity());
  if (!carObject || !member.inRoom()) {
    std::fprintf(stderr, "room_state_stream: no room or no car\n");
    return 1;
  }
  carObject->AddComponent<VehicleNetworkSync>();
  auto* car = carObject->GetComponent<CarController>();
  car->externalController = true;
  car->SetCanControl(true);
  car->StartEngine();

  auto before = client.traffic();
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    car->gasInput = 0.6f;
    car->steerInput = 0.4f;
    step();
  }
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto after = client.traffic();
  double states = static_cast<double>(after.stateMessagesSent - before.stateMessagesSent);
  double bytes = static_cast<double>(after.stateBytesSent - before.stateBytesSent);
  double wire = bytes + states * (12 + 28);
  std::printf("room_state_stream: rate %.0f: %.1f states/s, %.1f bytes each; %.0f B/s of messages, %.0f B/s on the wire "
              "per car (target <= 3072), car at %.0f km/h\n",
              rate, states / elapsed, states ? bytes / states : 0.0, bytes / elapsed, wire / elapsed, car->speed());
  client.Disconnect();
  member.Disconnect();
  for (int i = 0; i < 10; ++i) step();
  return 0;
}
