// The room server's side of the protocol: any bytes a client sends are
// decoded (or refused), and what decodes is applied to a room by its rules and
// to the offline simulation, neither of which may crash, hang or grow without
// bound. A decoded message must encode and decode to itself again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rooms/OfflineHost.h"
#include "rooms/Protocol.h"
#include "rooms/RoomModel.h"

using namespace wv;
using namespace wv::wire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string err;
  auto m = DecodeClient(std::span(data, size), err);
  if (!m) return 0;
  auto again = Encode(*m);
  auto back = DecodeClient(again, err);
  if (!back || Encode(*back) != again) std::abort();

  // A room of two: the writer is the master or not, by the input's last byte.
  static CreateRoom options = [] {
    CreateRoom o;
    o.name = "Fuzz";
    o.maxPlayers = 4;
    o.listedKeys = {"gameType"};
    o.properties.Set("gameType", 1);
    return o;
  }();
  RoomModel room(options, 16);
  room.AddMember("a", "ua");
  room.AddMember("b", "ub");
  int writer = 1 + (data[size - 1] & 1);
  std::string detail;
  PropertyTable changed;
  std::visit(
      [&](const auto& msg) {
        using T = std::decay_t<decltype(msg)>;
        if constexpr (std::is_same_v<T, SetPlayerProps>) room.SetPlayerProperties(writer, msg.target, msg.properties, changed, detail);
        else if constexpr (std::is_same_v<T, SetRoomProps>) room.SetRoomProperties(writer, msg.properties, changed, detail);
        else if constexpr (std::is_same_v<T, AddScore>) room.AddScore(writer, msg.target, msg.delta, msg.basis, changed, detail);
        else if constexpr (std::is_same_v<T, Instantiate>) {
          if (room.AddObject(writer, msg, 0, detail) == ErrorCode::Ok) room.RemoveObject(writer, msg.viewId, detail);
        } else if constexpr (std::is_same_v<T, Destroy>) room.RemoveObject(writer, msg.viewId, detail);
        else if constexpr (std::is_same_v<T, State>) room.CheckState(writer, msg.viewId, detail);
        else if constexpr (std::is_same_v<T, Rpc>) room.CheckRpc(writer, msg, detail);
        else if constexpr (std::is_same_v<T, LoadScene>) room.LoadScene(writer, msg.scene, detail);
        else if constexpr (std::is_same_v<T, CreateRoom>) {
          if (RoomModel::CheckCreate(msg, PropertyRules::Game(), detail) == ErrorCode::Ok) {
            RoomModel made(msg, 16);
            made.AddMember("c", "uc");
            made.MatchesRandom(msg.properties, msg.maxPlayers, "ud");
          }
        } else if constexpr (std::is_same_v<T, JoinRandom>) room.MatchesRandom(msg.filter, msg.expectedMaxPlayers, "uz");
      },
      *m);
  room.Snapshot(1, false);

  // The offline simulation in a room takes the same request.
  OfflineHost offline("u", "nick");
  std::vector<ServerMessage> out;
  offline.Handle(CreateRoom{}, 0, out);
  offline.Handle(*m, 0, out);
  for (auto& o : out) {
    auto bytes = Encode(o);
    if (!DecodeServer(bytes, err)) std::abort();  // what we answer, we can read
  }
  return 0;
}
