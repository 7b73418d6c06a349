// The room client's side of the protocol: a sequence of server messages (each
// a 16-bit length and its bytes) is decoded and handled by a client, whatever
// its order or content, without a crash, a hang or unbounded growth.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Log.h"
#include "rooms/Protocol.h"
#include "rooms/RoomClient.h"
#include "rooms/RoomClientImpl.h"

using namespace wv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    Debug::SetEcho(false);
    return true;
  }();
  (void)quiet;
  RoomClient client;
  client.SetNickName("fuzz");
  size_t pos = 0;
  int messages = 0;
  while (pos + 2 <= size && messages++ < 64) {
    size_t n = data[pos] | (data[pos + 1] << 8);
    pos += 2;
    if (n > size - pos) n = size - pos;
    auto bytes = std::span(data + pos, n);
    pos += n;
    std::string err;
    if (auto m = wire::DecodeServer(bytes, err)) {
      auto again = wire::Encode(*m);
      auto back = wire::DecodeServer(again, err);
      if (!back || wire::Encode(*back) != again) std::abort();
    }
    client.impl().Receive(bytes);
  }
  // Whatever state it reached, the client answers its own API sanely.
  client.playerList();
  client.cachedRoomList();
  client.localPlayer().customProperties();
  client.Disconnect();
  return 0;
}
