// The matchmaker service's request rate: list (a page of 20 out of 2,000 open
// matches) and join requests on one keep-alive connection, against the
// in-memory service in this process. Run it pinned to one core (taskset) so
// client and service share it; items_per_second is requests per second.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <memory>
#include <string>

#include "server/matchmaker/MatchmakerServer.h"
#include "server/matchmaker/MemoryMatchStore.h"

using namespace wv::mm;

namespace {

constexpr int kMatches = 2000;

struct Service {
  MemoryMatchStore store{3600};
  std::unique_ptr<MatchmakerServer> server;
  Service() {
    ServerOptions o;
    o.core.requestsPerSecond = 0;  // no per-address limit: one address asks everything here
    server = std::make_unique<MatchmakerServer>(store, o);
    std::string error;
    server->Start(error);
    for (int i = 0; i < kMatches; ++i) {
      MatchRecord m;
      m.name = "|DM| Match " + std::to_string(i);
      m.maxSize = 64;
      m.hostAddress = "10.0.0." + std::to_string(i % 250);
      m.hostPort = 7777;
      m.hostToken = "token";
      store.Create(m, server->now());
    }
  }
};

Service& TheService() {
  static Service s;
  return s;
}

void BM_List(benchmark::State& state) {
  Service& s = TheService();
  httplib::Client client("127.0.0.1", s.server->port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  const std::string body = R"({"page": 0, "pageSize": 20, "nameFilter": "", "filterOutPrivate": false, "eloScore": 0, "domain": 0})";
  for (auto _ : state) {
    auto res = client.Post("/v1/match/list", body, "application/json");
    if (!res || res->status != 200) state.SkipWithError("list failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Join(benchmark::State& state) {
  Service& s = TheService();
  httplib::Client client("127.0.0.1", s.server->port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  // Kept across the runs Google Benchmark makes: each match takes 63 joiners.
  static uint64_t id = 1;
  static int joined = 0;
  for (auto _ : state) {
    auto res = client.Post("/v1/match/join", R"({"networkId": )" + std::to_string(id) + R"(, "password": ""})",
                           "application/json");
    if (!res || res->status != 200) {
      state.SkipWithError(("join failed: " + (res ? std::to_string(res->status) + " " + res->body : std::string("no answer"))).c_str());
      break;
    }
    if (++joined == 60) {
      joined = 0;
      id = id % kMatches + 1;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_List)->UseRealTime();
BENCHMARK(BM_Join)->UseRealTime();
BENCHMARK_MAIN();
