// Reading a geolocation answer through the JSON mapper, and one GET on
// 127.0.0.1 from Send to its completion on the main thread (worker hand-off
// and frame delivery included; frames run back to back).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/Log.h"
#include "profile/CountriesFlags.h"
#include "profile/RosterTypes.h"
#include "support/HttpStandIn.h"
#include "web/WebRequest.h"
#include "web/WebService.h"

using namespace wv;

namespace {

const char* kAnswer = R"({"status":"success","country":"Germany","countryCode":"DE","region":"BE",
  "regionName":"Berlin","city":"Berlin","zip":"10115","lat":52.52,"lon":13.405,"timezone":"Europe/Berlin",
  "isp":"Example Net","org":"Example Org","as":"AS64500 Example","query":"198.51.100.7"})";

void BM_ParseLocation(benchmark::State& state) {
  RegisterRosterTypes();
  for (auto _ : state) {
    LocationData where;
    std::string why;
    bool ok = CountriesFlags::ParseLocation(kAnswer, where, why);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_ParseLocation);

void BM_LoopbackGet(benchmark::State& state) {
  Debug::SetEcho(false);
  test::HttpStandIn server;
  server.On("GET", "/json", {200, kAnswer});
  Engine engine;
  RegisterWebServices(engine);
  std::string url = server.address() + "/json";
  for (auto _ : state) {
    auto req = WebRequest::Get(url);
    req->Send();
    while (!req->isDone()) engine.Frame(0);
    if (!req->succeeded()) state.SkipWithError("request failed");
  }
}
BENCHMARK(BM_LoopbackGet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
