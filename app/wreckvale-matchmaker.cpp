// wreckvale-matchmaker: the matchmaker for host/client matches, an HTTP +
// JSON service. Argument parsing and signal handling only; the service lives
// in server/matchmaker.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/matchmaker/MatchmakerServer.h"
#include "server/matchmaker/MemoryMatchStore.h"
#include "server/matchmaker/RedisMatchStore.h"

namespace {

// The defaults are written out by hand. Port, expiry and key prefix are set in main, the others
// come from ServerOptions itself, so a changed default has to be changed in this text too.
const char* kUsage =
    "usage: wreckvale-matchmaker [options]\n"
    "  --port P            serve HTTP on port P (default 7778; 0: any free port, named in the first log line)\n"
    "  --bind ADDRESS      the address to serve on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
    "  --expiry SECONDS    a match whose host sent no heartbeat for this long goes (default 6)\n"
    "  --rate N            requests per second per client address, twice that in a burst (default 20; 0: off)\n"
    "  --max-body BYTES    the largest request accepted (default 16384)\n"
    "  --beacon            answer games looking for a matchmaker on the LAN (UDP, same port number)\n"
    "  --redis HOST:PORT   keep the matches in this Redis, shared with every matchmaker that uses it\n"
    "                      (default: in this process only)\n"
    "  --redis-prefix NAME the prefix of the matchmaker's Redis keys (default wvmm)\n"
    "  --help              this text\n"
    "Every request is a POST of a JSON object to /v1/match/{create,list,join,destroy,drop,attributes,heartbeat}\n"
    "and gets one JSON answer with \"success\" and \"info\".\n";

std::atomic<bool> g_stop{false};
// Does no more than set the flag, as logging or stopping the server is not allowed inside a signal
// handler; main polls it.
void OnSignal(int) { g_stop = true; }

std::mutex g_logMutex;
// Also handed to the server as its log function, so calls may come from several threads. The lock
// keeps lines whole and also covers std::gmtime, which returns a shared buffer. Times are in UTC.
void Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  std::time_t t = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
  std::fprintf(stderr, "%s wreckvale-matchmaker: %s\n", stamp, line.c_str());
  std::fflush(stderr);
}

// Reads a number within lo..hi and leaves out alone on failure. Trailing characters are refused
// ("12x" stops at 'x'), and the range test is written as a negation so that NaN, for which both
// comparisons are false, fails too.
bool Number(const char* text, double lo, double hi, double& out) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (!end || *end || !(v >= lo && v <= hi)) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  wv::mm::ServerOptions options;
  options.port = 7778;
  double expiry = 6;
  std::string redis, prefix = "wvmm";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as the option's value and advances i, so the loop does not read it
    // again as an option. The result points into argv and stays valid for the whole run; null
    // means the option came last.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "wreckvale-matchmaker: %s needs %s\n", arg.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    double n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--port") {
      const char* v = value("a port number");
      if (!v || !Number(v, 0, 65535, n)) {
        std::fprintf(stderr, "wreckvale-matchmaker: --port needs a port number 0..65535\n");
        return 2;
      }
      // The range test above keeps the value within what uint16_t can hold.
      options.port = static_cast<uint16_t>(n);
    } else if (arg == "--bind") {
      const char* v = value("an address");
      if (!v) return 2;
      options.bindAddress = v;
    } else if (arg == "--expiry") {
      const char* v = value("seconds");
      // Number stores straight into expiry, and a refused value ends the run, so the 6 set above
      // survives only when the option is not given.
      if (!v || !Number(v, 0.1, 3600, expiry)) {
        std::fprintf(stderr, "wreckvale-matchmaker: --expiry needs seconds (0.1..3600)\n");
        return 2;
      }
    } else if (arg == "--rate") {
      const char* v = value("a number");
      // 0 lies inside the range on purpose, since it switches the limit off.
      if (!v || !Number(v, 0, 1e6, options.core.requestsPerSecond)) {
        std::fprintf(stderr, "wreckvale-matchmaker: --rate needs a number of requests per second\n");
        return 2;
      }
    } else if (arg == "--max-body") {
      const char* v = value("a size in bytes");
      if (!v || !Number(v, 256, 1 << 24, n)) {
        std::fprintf(stderr, "wreckvale-matchmaker: --max-body needs a size of 256..16777216 bytes\n");
        return 2;
      }
      options.core.maxBodyBytes = static_cast<size_t>(n);
    } else if (arg == "--beacon") {
      options.beacon = true;
    } else if (arg == "--redis") {
      const char* v = value("HOST:PORT");
      std::string host;
      int rport = 0;
      // Parsed only to catch a malformed address early, with status 2 like other usage errors;
      // host and rport are dropped and Connect gets the text itself.
      if (!v || !wv::ParseRedisAddress(v, host, rport)) {
        std::fprintf(stderr, "wreckvale-matchmaker: --redis needs HOST:PORT\n");
        return 2;
      }
      redis = v;
    } else if (arg == "--redis-prefix") {
      const char* v = value("a key prefix");
      if (!v || !*v) return 2;
      // Has an effect only together with --redis, because the memory store takes no prefix.
      prefix = v;
    } else {
      std::fprintf(stderr, "wreckvale-matchmaker: unknown option %s (see --help)\n", arg.c_str());
      return 2;
    }
  }

  // Declared before the server, which works on *store, so it is destroyed after it.
  std::unique_ptr<wv::mm::MatchStore> store;
  std::string error;
  if (redis.empty()) {
    store = std::make_unique<wv::mm::MemoryMatchStore>(expiry);
  } else {
    auto shared = std::make_unique<wv::mm::RedisMatchStore>(prefix, expiry);
    // Connects before anything is served: an unreachable Redis ends the run with status 1 instead
    // of falling back to matches in memory.
    if (!shared->Connect(redis, error)) {
      Log(error);
      return 1;
    }
    store = std::move(shared);
  }
  wv::mm::MatchmakerServer server(*store, options, Log);
  if (!server.Start(error)) {
    Log("cannot start: " + error);
    return 1;
  }
  // Installed once the server is up; a signal during startup still has its default effect and ends
  // the process.
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  // Asks the server for the port because with --port 0 the number in options is still 0.
  Log("serving on " + options.bindAddress + ":" + std::to_string(server.port()) +
      (redis.empty() ? " (matches kept in memory)" : " (matches kept in Redis at " + redis + ", keys " + prefix + ":*)"));
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Log("stopping");
  // Reached within about 50 ms of a signal, the length of one sleep; both server and store still
  // exist here, so the shutdown is finished before "stopped" is logged.
  server.Stop();
  Log("stopped");
  return 0;
}
