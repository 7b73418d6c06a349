// wreckvale-roomd: the room service. With --port alone it runs the lobby,
// game and chat tiers in one process with the room directory in memory;
// --roles and --redis split the tiers over several processes that share the
// directory and chat presence in Redis. SIGTERM drains (rooms play on for
// --drain-seconds, nobody new gets in), a second SIGTERM stops at once.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/rooms/RoomServer.h"
#include "server/rooms/ServerLog.h"

namespace {

// Goes to stdout with exit code 0 for --help, and to stderr with exit code 2 after an unknown
// option. The defaults named in it are plain text, so a default changed in main or in
// RoomServerConfig must be changed here by hand as well.
const char* kUsage =
    "usage: wreckvale-roomd [options]\n"
    "  --port P              UDP port of the service (default 7350; 0: any free port)\n"
    "  --bind HOST           address to listen on (default 0.0.0.0: every interface)\n"
    "  --public-host HOST    host name or address clients are sent to for this server's rooms\n"
    "                        (default: 127.0.0.1 when listening everywhere, else the --bind address)\n"
    "  --roles LIST          tiers to run, a comma-separated list of lobby, game, chat (default all three)\n"
    "  --redis HOST:PORT     share the room directory and chat presence with other processes in Redis\n"
    "                        (default: none, the directory is this process's own)\n"
    "  --id NAME             this server's id in the directory (default: random)\n"
    "  --app-version V       the game version served; other versions are refused (default 1; \"\" any)\n"
    "  --max-clients N       connections at most (default 1024, at most 4095; more costs time per message)\n"
    "  --max-room-players N  the largest room (default 16)\n"
    "  --metrics HOST:PORT   serve Prometheus metrics at http://HOST:PORT/metrics (default: off)\n"
    "  --tick-ms T           a pass of the loop begins at most every T ms (default 0.5; 0: at once): what\n"
    "                        arrives meanwhile is handled and sent together, for up to T ms more latency\n"
    "  --drain-seconds S     on SIGTERM, how long rooms may go on before the server closes (default 10)\n"
    "  --log-level L         debug, info, warning or error (default info); logs are JSON lines on stderr\n"
    "  --help                show this text\n";

// Lets the signal handler, which takes no context argument, reach the server on main's stack. It
// is set after Start succeeds and cleared once Run returns; while it is null a signal is counted
// and nothing more.
wv::RoomServer* g_server = nullptr;
// volatile sig_atomic_t is the plain type the language lets a signal handler write while the main
// flow runs. The count is never reset.
volatile std::sig_atomic_t g_signals = 0;

// Turns the running count into a request: the first signal asks for a drain, the second and later
// ones for a stop. SIGTERM and SIGINT share the count, so a SIGTERM followed by Ctrl-C stops at
// once.
void onSignal(int) {
  g_signals = g_signals + 1;
  if (!g_server) return;
  if (g_signals == 1) g_server->RequestDrain();
  else g_server->RequestStop();
}

// Accepts the text if all of it is one decimal number from lo to hi. "80x" fails because strtol
// stops at the x, and empty text fails because end stays at s. A number too large for long comes
// back as LONG_MAX, which the upper bounds used here turn down. out is written even when the
// result is false.
bool parseInt(const char* s, long lo, long hi, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return end && *end == 0 && end != s && out >= lo && out <= hi;
}

// A decimal number from lo to hi (not empty, no trailing text, not NaN).
bool parseNumber(const char* s, double lo, double hi, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  // Infinity parses as a number but fails the upper bound, and NaN fails both comparisons.
  return end && *end == 0 && end != s && out >= lo && out <= hi;
}

}  // namespace

// Fills the config from the options, starts the server, then hands the thread to Run until a
// signal ends it. Exit code 2 means a bad option, 1 a server that could not start, 0 help or a
// normal end. An option given twice keeps its last value.
int main(int argc, char** argv) {
  wv::RoomServerConfig cfg;
  cfg.port = 7350;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the word after the option and moves i onto it, so the loop's own ++i goes on to the
    // next option. The word is taken whatever it looks like: "--id --redis" sets the id to
    // "--redis". Null means the words ran out and the message is already printed.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "wreckvale-roomd: %s needs a value\n", arg.c_str());
        return nullptr;
      }
      return argv[++i];
    };
    long n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--port") {
      const char* v = value();
      if (!v || !parseInt(v, 0, 65535, n)) {
        std::fprintf(stderr, "wreckvale-roomd: --port needs a number from 0 to 65535\n");
        return 2;
      }
      cfg.port = static_cast<int>(n);
    } else if (arg == "--bind") {
      const char* v = value();
      if (!v) return 2;
      cfg.bindHost = v;
    } else if (arg == "--public-host") {
      const char* v = value();
      if (!v) return 2;
      cfg.publicHost = v;
    } else if (arg == "--roles") {
      const char* v = value();
      if (!v) return 2;
      // The list replaces the default tiers instead of adding to them, so everything is switched
      // off before the names are read.
      cfg.lobby = cfg.game = cfg.chat = false;
      std::string list = v;
      size_t start = 0;
      // The test is <= so that an empty last name is still looked at. For "lobby," start becomes
      // 6, the size of the text, the role read is empty, and it is refused as unknown; an empty
      // list ends the same way.
      while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string role = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (role == "lobby") cfg.lobby = true;
        else if (role == "game") cfg.game = true;
        else if (role == "chat") cfg.chat = true;
        else {
          std::fprintf(stderr, "wreckvale-roomd: unknown role \"%s\" (lobby, game, chat)\n", role.c_str());
          return 2;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (arg == "--redis") {
      const char* v = value();
      if (!v) return 2;
      cfg.redis = v;
    } else if (arg == "--id") {
      const char* v = value();
      if (!v) return 2;
      cfg.serverId = v;
    } else if (arg == "--app-version") {
      const char* v = value();
      if (!v) return 2;
      cfg.appVersion = v;
    } else if (arg == "--max-clients" || arg == "--max-room-players") {
      const char* v = value();
      // The two options share this branch and differ in their upper bound and in the field that is
      // set.
      long hi = arg == "--max-clients" ? 4095 : 255;
      if (!v || !parseInt(v, 1, hi, n)) {
        std::fprintf(stderr, "wreckvale-roomd: %s needs a number from 1 to %ld\n", arg.c_str(), hi);
        return 2;
      }
      (arg == "--max-clients" ? cfg.maxClients : cfg.maxRoomPlayers) = static_cast<int>(n);
    } else if (arg == "--metrics") {
      const char* v = value();
      if (!v) return 2;
      std::string hp = v;
      // Splits at the last colon, so a host that contains colons itself stays whole: "[::1]:9100"
      // gives "[::1]" and 9100.
      size_t colon = hp.rfind(':');
      if (colon == std::string::npos || !parseInt(hp.c_str() + colon + 1, 0, 65535, n)) {
        std::fprintf(stderr, "wreckvale-roomd: --metrics needs HOST:PORT\n");
        return 2;
      }
      cfg.metricsBind = hp.substr(0, colon);
      cfg.metricsPort = static_cast<int>(n);
    } else if (arg == "--drain-seconds") {
      const char* v = value();
      double d = 0;
      if (!v || !parseNumber(v, 0, 3600, d)) {
        std::fprintf(stderr, "wreckvale-roomd: --drain-seconds needs a number from 0 to 3600\n");
        return 2;
      }
      cfg.drainSeconds = d;
    } else if (arg == "--tick-ms") {
      const char* v = value();
      double d = 0;
      if (!v || !parseNumber(v, 0, 50, d)) {
        std::fprintf(stderr, "wreckvale-roomd: --tick-ms needs a number from 0 to 50\n");
        return 2;
      }
      // The config counts in seconds: 0.5 ms becomes 0.0005.
      cfg.tickSeconds = d / 1000.0;
    } else if (arg == "--log-level") {
      const char* v = value();
      if (!v) return 2;
      std::string l = v;
      using L = wv::ServerLog::Level;
      // The level is global to ServerLog and not part of the config, so it takes effect here,
      // before the server is made.
      if (l == "debug") wv::ServerLog::SetMinimumLevel(L::Debug);
      else if (l == "info") wv::ServerLog::SetMinimumLevel(L::Info);
      else if (l == "warning") wv::ServerLog::SetMinimumLevel(L::Warning);
      else if (l == "error") wv::ServerLog::SetMinimumLevel(L::Error);
      else {
        std::fprintf(stderr, "wreckvale-roomd: --log-level is debug, info, warning or error\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "wreckvale-roomd: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (!cfg.lobby && !cfg.game && !cfg.chat) {
    std::fprintf(stderr, "wreckvale-roomd: --roles names no tier\n");
    return 2;
  }

  wv::RoomServer server(cfg);
  std::string err;
  if (!server.Start(err)) {
    // The failure goes out twice, as a log record for collectors and as a plain line for whoever
    // started the program.
    wv::ServerLog::Error("server.failed", {{"error", err}});
    std::fprintf(stderr, "wreckvale-roomd: %s\n", err.c_str());
    return 1;
  }
  // Set before the handlers are installed, so the first signal they catch already finds the
  // server. Until then SIGTERM and SIGINT keep their default action and end the process.
  g_server = &server;
  // Zero flags mean no SA_RESETHAND, so the handler stays in place for the second signal, and no
  // SA_RESTART, so an interrupted blocking call may return EINTR.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // Writing to a connection the other end has closed then fails with EPIPE instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  server.Run();
  // Cleared before the server is destroyed at the end of main, so a late signal does not reach a
  // dead object.
  g_server = nullptr;
  return 0;
}
