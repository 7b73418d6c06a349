// libFuzzer target for the matchmaker's request handling: the first byte
// picks the operation (and the method), the rest is the body. Every request
// gets exactly one answer, a JSON object with a success flag and an info text.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/matchmaker/MatchmakerCore.h"
#include "server/matchmaker/MemoryMatchStore.h"

namespace {

using namespace wv::mm;

struct Service {
  MemoryMatchStore store{6};
  double now = 0;
  MatchmakerCore core{store, CoreOptions{16 * 1024, 0}, [this] { return now; }};
  Service() {
    for (int i = 0; i < 3; ++i) {
      MatchRecord m;
      m.name = "|DM| seed " + std::to_string(i);
      m.maxSize = 2 + i;
      m.hostAddress = "127.0.0.1";
      m.hostPort = 7000;
      m.hostToken = "token";
      store.Create(m, now);
    }
  }
};

const char* kOps[] = {"create", "list", "join", "destroy", "drop", "attributes", "heartbeat", "nope"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Service s;
  if (size == 0) return 0;
  CoreRequest r;
  r.path = std::string("/v1/match/") + kOps[data[0] & 7];
  r.method = (data[0] & 8) ? "GET" : "POST";
  r.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  r.remoteAddress = (data[0] & 16) ? "127.0.0.1" : "10.1.2.3";
  r.localAddress = "192.168.0.2";
  s.now += 0.25;
  CoreResponse a = s.core.Handle(r);
  auto j = nlohmann::json::parse(a.body, nullptr, false);
  if (!j.is_object() || !j.contains("success") || !j["success"].is_boolean() || !j.contains("info") ||
      !j["info"].is_string())
    std::abort();
  if (j["success"].get<bool>() != (a.status == 200)) std::abort();
  return 0;
}
