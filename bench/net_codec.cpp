// Encoding and decoding the host/client state as the layer does it: a car's
// state delta (its newest pose samples, score and missiles), one pose sample
// as the command the owner sends and the list change the server relays, and
// a lobby player's delta (ready and name). items_per_second is messages per
// second on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "netlayer/NetCalls.h"
#include "netlayer/NetReader.h"
#include "netlayer/NetWriter.h"
#include "netlayer/NetlayerModule.h"
#include "netmatch/LobbyNetworkPlayer.h"
#include "netmatch/NetMatchModule.h"
#include "netmatch/NetworkVehiclePlayer.h"

using namespace wv;

namespace {

// The encoding benchmarks write from car and player, and the decoding ones apply the result to
// receiver and other, so a message is read by a different object than the one that wrote it. The
// four pointers don't own anything: they point into the scene held by engine and are valid only
// while it lives.
struct World {
  std::unique_ptr<Engine> engine;
  NetworkVehiclePlayer* car = nullptr;
  NetworkVehiclePlayer* receiver = nullptr;
  LobbyNetworkPlayer* player = nullptr;
  LobbyNetworkPlayer* other = nullptr;
};

World& TheWorld() {
  // The lambda runs once, on the first call, and all later callers get the same objects. Whatever
  // one benchmark leaves in them is therefore still there when the next one starts.
  static World w = [] {
    World w;
    Debug::SetEcho(false);
    // Both registrations come before the scene is loaded, because its JSON names the components by
    // "$type".
    RegisterNetlayerTypes();
    RegisterNetMatchTypes();
    w.engine = std::make_unique<Engine>(EngineOptions{});
    w.engine->LoadSceneFromJson(R"({"objects": [
      {"name": "Car", "components": [{"$type": "NetworkIdentity"}, {"$type": "NetworkVehiclePlayer"}]},
      {"name": "Copy", "components": [{"$type": "NetworkIdentity"}, {"$type": "NetworkVehiclePlayer"}]},
      {"name": "Player", "components": [{"$type": "NetworkIdentity"}, {"$type": "LobbyNetworkPlayer"}]},
      {"name": "Other", "components": [{"$type": "NetworkIdentity"}, {"$type": "LobbyNetworkPlayer"}]}]})");
    // The names must match those in the JSON above, since each result is dereferenced straight
    // away.
    w.car = SceneObject::Find("Car")->GetComponent<NetworkVehiclePlayer>();
    w.receiver = SceneObject::Find("Copy")->GetComponent<NetworkVehiclePlayer>();
    w.player = SceneObject::Find("Player")->GetComponent<LobbyNetworkPlayer>();
    w.other = SceneObject::Find("Other")->GetComponent<LobbyNetworkPlayer>();
    return w;
  }();
  return w;
}

// A plausible driving pose, yawed by about 45 degrees. k moves it 1 cm along x, so Pose(0) has x =
// 12.5 and Pose(1) has x = 12.51, and the two samples differ.
VehicleTransform Pose(int k) {
  VehicleTransform t;
  t.position = {12.5f + k * 0.01f, 0.6f, -30.25f};
  t.rotation = {0, 0.382f, 0, 0.924f};
  t.rigidLinearVelocity = {8.5f, 0.01f, 9.25f};
  t.rigidAngularVelocity = {0, 0.2f, 0};
  return t;
}

// Called inside the timed loop when encoding, but once before the loop when decoding. The false
// passed to OnSerialize asks for a delta instead of the full initial state.
void CarDelta(NetWriter& w, World& world) {
  world.car->m_Score = 300;
  world.car->m_MissileCollected = 4;
  // These bits choose what the delta carries. They are set on every call because the previous call
  // ended by clearing them.
  world.car->SetDirtyBit(2 | 64 | 1024);
  world.car->OnSerialize(w, false);
  world.car->ClearAllDirtyBits();
}

void BM_CarDelta_Encode(benchmark::State& state) {
  World& world = TheWorld();
  // Two samples go in through the command handler before timing starts, so the car has poses to
  // write.
  world.car->RunCmdVehicleTransform(Pose(0));
  world.car->RunCmdVehicleTransform(Pose(1));
  NetWriter w(256);
  for (auto _ : state) {
    w.Clear();
    CarDelta(w, world);
    benchmark::DoNotOptimize(w.data());
  }
  state.SetItemsProcessed(state.iterations());
  // The writer is cleared at the start of each pass, so this is the size of one delta, not a
  // running total.
  state.counters["bytes"] = static_cast<double>(w.size());
}

void BM_CarDelta_Decode(benchmark::State& state) {
  World& world = TheWorld();
  NetWriter w(256);
  CarDelta(w, world);
  for (auto _ : state) {
    // A new reader each pass starts again at the first byte of the same message.
    NetReader r(w.bytes());
    benchmark::DoNotOptimize(world.receiver->OnDeserialize(r, false));
  }
  state.SetItemsProcessed(state.iterations());
}

// One pose sample: the owner's command (arguments and framing) and the server's list change.
void BM_PoseSample_Encode(benchmark::State& state) {
  NetWriter cmd(96), op(96);
  VehicleTransform t = Pose(0);
  for (auto _ : state) {
    cmd.Clear();
    // Same layout as Client::Command in bench/net_streaming.cpp: packed object id, a byte, the
    // command id, then the arguments.
    cmd.WritePackedUInt32(7);
    cmd.WriteByte(0);
    cmd.WriteInt32(NetworkVehiclePlayer::kCmdVehicleTransform);
    NetCodec<VehicleTransform>::Write(cmd, t);
    op.Clear();
    op.WritePackedUInt32(7);
    op.WriteByte(0);
    // After the same kind of head, the list's id replaces the command's, and the operation and
    // index precede the sample.
    op.WriteInt32(NetworkVehiclePlayer::kListTransform);
    op.WriteByte(static_cast<uint8_t>(NetListOp::Insert));
    op.WritePackedUInt32(0);
    NetCodec<VehicleTransform>::Write(op, t);
    benchmark::DoNotOptimize(op.data());
  }
  // One item here is one pose sample, written twice: as a command and as a list change.
  state.SetItemsProcessed(state.iterations());
  state.counters["command_bytes"] = static_cast<double>(cmd.size());
  state.counters["list_change_bytes"] = static_cast<double>(op.size());
}

void BM_PoseSample_Decode(benchmark::State& state) {
  World& world = TheWorld();
  // Neither buffer has the head written in BM_PoseSample_Encode, because the command and the list
  // are called directly, past the point where an id would be looked up.
  NetWriter args;
  NetCodec<VehicleTransform>::Write(args, Pose(0));
  NetWriter op;
  op.WriteByte(static_cast<uint8_t>(NetListOp::Insert));
  op.WritePackedUInt32(0);
  NetCodec<VehicleTransform>::Write(op, Pose(0));
  // Looked up before the loop, so the search is not part of the measured time.
  const NetCallInfo* call = NetCalls::Find(*world.car, NetworkVehiclePlayer::kCmdVehicleTransform);
  for (auto _ : state) {
    // The server runs the command (inserting the sample); a client applies the list change.
    NetReader a(args.bytes());
    call->invoke(*world.car, a);
    NetReader r(op.bytes());
    benchmark::DoNotOptimize(world.receiver->m_Transform.ApplyOp(r));
  }
  state.SetItemsProcessed(state.iterations());
}

// The lobby counterpart of CarDelta: set the values, mark them, write a delta, clear the marks for
// the next call.
void LobbyDelta(NetWriter& w, World& world) {
  world.player->m_Ready = true;
  world.player->m_PlayerName = "Ann";
  world.player->SetDirtyBit(1 | 16);
  world.player->OnSerialize(w, false);
  world.player->ClearAllDirtyBits();
}

void BM_LobbyDelta_Encode(benchmark::State& state) {
  World& world = TheWorld();
  NetWriter w(64);
  for (auto _ : state) {
    w.Clear();
    LobbyDelta(w, world);
    benchmark::DoNotOptimize(w.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes"] = static_cast<double>(w.size());
}

void BM_LobbyDelta_Decode(benchmark::State& state) {
  World& world = TheWorld();
  NetWriter w(64);
  // Encoded once, so each pass decodes the same ready flag and name into the other player.
  LobbyDelta(w, world);
  for (auto _ : state) {
    NetReader r(w.bytes());
    benchmark::DoNotOptimize(world.other->OnDeserialize(r, false));  // runs the ready and name hooks
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_CarDelta_Encode);
BENCHMARK(BM_CarDelta_Decode);
BENCHMARK(BM_PoseSample_Encode);
BENCHMARK(BM_PoseSample_Decode);
BENCHMARK(BM_LobbyDelta_Encode);
BENCHMARK(BM_LobbyDelta_Decode);
BENCHMARK_MAIN();
