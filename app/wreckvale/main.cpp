// wreckvale: the game. Parses the command line, sets up the engine and runs the
// main loop until the game quits or a frame/time limit is reached.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/wreckvale/Modules.h"
#include "core/Application.h"
#include "core/DataFolderLock.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/NumberText.h"
#include "core/Settings.h"
#include "math/Random.h"
#include "render/Renderer.h"

namespace {

// Goes to stdout for --help and to stderr after an unknown option. The ranges and defaults in it
// are written by hand, so a change to kMaxScreenshotScale, the level range in parse or the window
// size in RunOptions has to be made here too.
const char* kUsage =
    "usage: wreckvale [options]\n"
    "  --headless            no window and no sound device\n"
    "  --autopilot           let the built-in autopilot play (implied by scripts/run without a display):\n"
    "                        from the menus it walks into level 1, plays it and comes back; in the arena\n"
    "                        it plays the level (or without one drives a lap of the route) and quits\n"
    "  --walk NAME           with --autopilot from the menus: which walk to take (default: menus,\n"
    "                        into level 1 and back; rooms: quick match into a room of the room\n"
    "                        service (rooms.server) and its arena, until --seconds is up; matchmaking:\n"
    "                        quick match on the host/client path, through its lobby into the match;\n"
    "                        gallery: the screenshot gallery, see scripts/screenshots)\n"
    "  --scene NAME          start in scene NAME instead of \"UIScene\"\n"
    "  --level N             start the arena at level N (1..16) of the levels mode, as level selection\n"
    "                        would; with --autopilot it plays the level and quits after the results\n"
    "  --mode MODE           start the arena in MODE: FREE, TRICKS or LEVEL (LEVEL: the first level\n"
    "                        unless --level says another)\n"
    "  --frames N            stop after N frames\n"
    "  --seconds S           stop after S seconds of frame time\n"
    "  --realtime            headless: pace frames at 60 Hz of wall-clock time (always done while\n"
    "                        the game is in a network session)\n"
    "  --seed N              seed the random source (repeatable runs)\n"
    "  --data-dir DIR        where the save file and user settings live\n"
    "  --content-dir DIR     the game's content folder\n"
    "  --set KEY=VALUE       override a setting (repeatable)\n"
    "  --window WxH          window size in pixels (default 1280x720)\n"
    "  --screenshot PATH     after the last frame (--frames N, default 1) write the window to PNG and exit\n"
    "  --screenshot-scale K  screenshot at K times the window size (1..8, default 1)\n"
    "  --help                show this text\n";

// What the command line asked for. parse fills it and main only reads it, so a default has to mean
// "not given" wherever main or parse tests for that.
struct Args {
  wv::app::RunOptions run;
  std::string scene = "UIScene";
  // Tells an explicit "--scene UIScene" from the default of the same name; with --level or --mode
  // the first is refused and the second replaced.
  bool sceneGiven = false;
  // -1 lies outside the range the flag accepts, so it can stand for "no limit" while 0 stays a
  // real value. seconds and seed work the same way.
  int64_t frames = -1;
  double seconds = -1;
  bool realtime = false;
  int64_t seed = -1;
  std::string dataDir, contentDir;
  // Kept as raw KEY=VALUE text, because the settings they change are not loaded until the engine
  // exists.
  std::vector<std::string> overrides;
  std::string screenshot;
  int screenshotScale = 1;
};

// The numeric flags and their ranges. A run is bounded by --frames or --seconds, so a
// value that would never be reached (NaN, infinity, past 64 bits) is refused rather than
// taken as "no limit"; --seconds stops short of where adding a frame's time to the
// clock stops changing it.
constexpr int64_t kMaxFrames = 1'000'000'000'000;  // about 500 years at 60 Hz
// At this size neighbouring doubles are about 1.2e-7 apart, far less than the 1/60 s a frame adds,
// so the clock still moves.
constexpr double kMaxSeconds = 1e9;                // about 31 years
constexpr int kMaxScreenshotScale = 8;

// Reads the value of a numeric flag into `a`; false with the message printed.
bool parseNumberFlag(const std::string& flag, const char* text, Args& a) {
  // Each branch parses into these locals and writes to `a` only once the value has passed its
  // range check. A flag that no branch names would return true with nothing stored, so one added
  // to the list in parse needs a branch here.
  int64_t whole = 0;
  double real = 0;
  if (flag == "--frames") {
    if (!wv::ParseWholeNumber(text, 0, kMaxFrames, whole)) {
      std::fprintf(stderr, "wreckvale: --frames needs a whole number from 0 to %lld, got \"%s\"\n",
                   static_cast<long long>(kMaxFrames), text);
      return false;
    }
    a.frames = whole;
  } else if (flag == "--seconds") {
    if (!wv::ParseFiniteNumber(text, 0, kMaxSeconds, real)) {
      std::fprintf(stderr, "wreckvale: --seconds needs a number of seconds from 0 to %g, got \"%s\"\n",
                   kMaxSeconds, text);
      return false;
    }
    a.seconds = real;
  } else if (flag == "--seed") {
    // The random source takes 32 bits: a larger seed would run the same as a smaller one.
    if (!wv::ParseWholeNumber(text, 0, UINT32_MAX, whole)) {
      std::fprintf(stderr, "wreckvale: --seed needs a whole number from 0 to %u, got \"%s\"\n", UINT32_MAX, text);
      return false;
    }
    a.seed = whole;
  } else if (flag == "--screenshot-scale") {
    if (!wv::ParseWholeNumber(text, 1, kMaxScreenshotScale, whole)) {
      std::fprintf(stderr, "wreckvale: --screenshot-scale needs a whole number from 1 to %d, got \"%s\"\n",
                   kMaxScreenshotScale, text);
      return false;
    }
    a.screenshotScale = static_cast<int>(whole);
  } else if (flag == "--window") {
    std::string_view v = text;
    size_t x = v.find('x');
    int64_t w = 0, h = 0;
    // Splits at the first x: "1280x720" has it at index 4, giving "1280" and "720". The npos test
    // must come first, since the substr calls rely on a found position. With x as the last
    // character, x + 1 equals the length, which substr accepts as an empty part.
    if (x == std::string_view::npos || !wv::ParseWholeNumber(v.substr(0, x), 64, 8192, w) ||
        !wv::ParseWholeNumber(v.substr(x + 1), 64, 8192, h)) {
      std::fprintf(stderr, "wreckvale: --window needs WIDTHxHEIGHT, each 64..8192, got \"%s\"\n", text);
      return false;
    }
    a.run.width = static_cast<int>(w);
    a.run.height = static_cast<int>(h);
  }
  return true;
}

// Takes the data folder for this run. 0 to go on, else the exit status.
int lockDataFolder(wv::DataFolderLock& lock) {
  std::string message;
  switch (lock.Acquire(wv::Application::persistentDataPath(), message)) {
    case wv::DataFolderLock::Result::Held: return 0;
    case wv::DataFolderLock::Result::Busy:
      std::fprintf(stderr, "wreckvale: %s\n", message.c_str());
      // Status 1 means the run could not go ahead; wrong usage returns 2 throughout.
      return 1;
    case wv::DataFolderLock::Result::Unavailable:
      // Nothing can be written there, so no other game can spoil it; saving will say so.
      std::fprintf(stderr, "wreckvale: warning: %s\n", message.c_str());
      return 0;
  }
  // Reached only by a Result value that has no case above.
  return 0;
}

// Returns 0 to run, else the exit status.
int parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the argument after the current flag and moves i onto it, so the loop does not read it
    // again as a flag. At the end of the line it prints what was needed and returns null, which
    // each caller has to test before using the value.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "wreckvale: %s needs %s\n", arg.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      // 0 would mean "go on and run", so help returns -1 and main turns that into exit status 0.
      // Parsing stops here, so flags after --help are not checked.
      return -1;
    } else if (arg == "--headless") {
      a.run.headless = true;
    } else if (arg == "--autopilot") {
      a.run.autopilot = true;
    } else if (arg == "--realtime") {
      a.realtime = true;
    } else if (arg == "--walk") {
      const char* v = value("a walk name");
      if (!v) return 2;
      a.run.walk = v;
    } else if (arg == "--scene") {
      const char* v = value("a scene name");
      if (!v) return 2;
      a.scene = v;
      a.sceneGiven = true;
    } else if (arg == "--level") {
      const char* v = value("a level number");
      int64_t level = 0;
      // The null test comes first so that a missing value never reaches the parser. 0 is refused
      // because RunOptions uses it for "not asked".
      if (!v || !wv::ParseWholeNumber(v, 1, 16, level)) {
        std::fprintf(stderr, "wreckvale: --level needs a level number from 1 to 16\n");
        return 2;
      }
      a.run.level = static_cast<int>(level);
    } else if (arg == "--mode") {
      const char* v = value("FREE, TRICKS or LEVEL");
      if (!v) return 2;
      a.run.mode = v;
    } else if (arg == "--frames" || arg == "--seconds" || arg == "--seed" || arg == "--screenshot-scale" ||
               arg == "--window") {
      const char* v = value(arg == "--window" ? "WIDTHxHEIGHT" : "a number");
      if (!v || !parseNumberFlag(arg, v, a)) return 2;
    } else if (arg == "--data-dir") {
      const char* v = value("a folder");
      if (!v) return 2;
      a.dataDir = v;
    } else if (arg == "--content-dir") {
      const char* v = value("a folder");
      if (!v) return 2;
      a.contentDir = v;
    } else if (arg == "--screenshot") {
      const char* v = value("a file path");
      if (!v) return 2;
      a.screenshot = v;
    } else if (arg == "--set") {
      const char* v = value("KEY=VALUE");
      if (!v) return 2;
      a.overrides.push_back(v);
    } else {
      std::fprintf(stderr, "wreckvale: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  // The checks from here on wait until the loop is done, because they compare flags that may come
  // in any order.
  if (!a.run.walk.empty() && !wv::app::IsAutopilotWalk(a.run.walk)) {
    std::fprintf(stderr, "wreckvale: unknown walk %s (known: %s)\n", a.run.walk.c_str(),
                 wv::app::AutopilotWalks().c_str());
    return 2;
  }
  if (std::string why = wv::app::CheckSessionOptions(a.run); !why.empty()) {
    std::fprintf(stderr, "wreckvale: %s\n", why.c_str());
    return 2;
  }
  if (a.run.level > 0 || !a.run.mode.empty()) {
    if (a.sceneGiven && a.scene == "UIScene") {
      std::fprintf(stderr, "wreckvale: --level and --mode start the arena, not \"UIScene\"\n");
      return 2;
    }
    // "--level 3" alone starts in this scene; a scene named with --scene, other than "UIScene", is
    // kept.
    if (!a.sceneGiven) a.scene = "WhirlPoolDerby";
  }
  if (!a.screenshot.empty()) {
    if (a.run.headless) {
      std::fprintf(stderr, "wreckvale: --screenshot needs a window (drop --headless)\n");
      return 2;
    }
    // Without a limit the main loop would run on and the picture, taken after it, would wait for
    // the game to quit.
    if (a.frames < 0) a.frames = 1;
    // Needs the final window size and scale, and refuses a bad pair before an engine or window is
    // made.
    if (std::string why = wv::Renderer::CheckCaptureSize(a.run.width, a.run.height, a.screenshotScale); !why.empty()) {
      std::fprintf(stderr, "wreckvale: --screenshot-scale %d: %s\n", a.screenshotScale, why.c_str());
      return 2;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (int rc = parse(argc, argv, args)) return rc < 0 ? 0 : rc;

  // Must come before the lock and the settings, which both ask Application for this path.
  if (!args.dataDir.empty()) wv::Application::SetPersistentDataPath(args.dataDir);
  // Declared before the engine, so it is destroyed after it on every return path.
  wv::DataFolderLock folderLock;
  if (int rc = lockDataFolder(folderLock)) return rc;
  if (args.seed >= 0) wv::Random::InitState(static_cast<uint32_t>(args.seed));

  wv::EngineOptions eo;
  eo.contentDir = args.contentDir;
  eo.headless = args.run.headless;
  // Declared outside the try so that it outlives the block; only construction is guarded by the
  // catch.
  std::unique_ptr<wv::Engine> engine;
  try {
    engine = std::make_unique<wv::Engine>(eo);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wreckvale: %s\n", e.what());
    return 1;
  }

  std::string err;
  bool wrongValue = false;
  if (!wv::Settings::Load(engine->contentDir() + "/settings.json",
                          wv::Application::persistentDataPath() + "/settings.json", err, &wrongValue)) {
    std::fprintf(stderr, "wreckvale: %s\n", err.c_str());
    return wrongValue ? 2 : 1;  // a value that does not fit is a usage error, like a bad flag
  }
  // Applied after both settings files are loaded and before the services are installed, so the
  // services start with the overrides in place.
  for (auto& o : args.overrides)
    if (!wv::Settings::ApplyOverride(o, err)) {
      std::fprintf(stderr, "wreckvale: %s\n", err.c_str());
      return 2;
    }

  wv::app::RegisterModules();
  wv::app::InstallServices(*engine, args.run);
  // Sets the mode and level before the scene loads; StartLevelSession follows once the scene is
  // there.
  if (args.run.level > 0 || !args.run.mode.empty()) wv::app::SetUpSession(args.run);

  if (!engine->LoadSceneNow(args.scene, &err)) {
    std::fprintf(stderr, "wreckvale: %s\n", err.c_str());
    return 1;
  }
  wv::app::StartLevelSession(args.run);
  // A time limit makes the last argument true. In free driving or tricks the driver then gets
  // lapsToDrive 0 and keeps circling until --seconds ends the run; otherwise it gets 1.
  if (args.run.autopilot) wv::app::StartAutopilot(args.scene, args.run.walk, args.seconds >= 0);

  // Headless runs step a fixed 1/60 s per frame; with a window the renderer
  // paces frames to the display and the measured time is used.
  const double fixedDelta = 1.0 / 60.0;
  auto last = std::chrono::steady_clock::now();
  double elapsed = 0;
  int64_t frame = 0;
  bool pacedBefore = false;
  while (!engine->quitRequested()) {
    // Tested before the frame runs, so "--frames 3" runs frames 0, 1 and 2, and "--frames 0" runs
    // none.
    if (args.frames >= 0 && frame >= args.frames) break;
    // The small slack absorbs rounding: sixty additions of 1/60 may land just under 1, and
    // "--seconds 1" would then run one frame too many.
    if (args.seconds >= 0 && elapsed >= args.seconds - 1e-9) break;
    double dt = fixedDelta;
    // Asked again each frame, since the engine can start or stop holding real-time pacing during a
    // run.
    const bool paced = args.realtime || engine->realtimePacingHeld();
    if (!args.run.headless || paced) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      // If 4 ms have passed, this sleeps for about 12.7 ms to fill the 16.7 ms frame. The clock is
      // read again because a sleep can overrun, and dt must include that.
      if (args.run.headless && dt < fixedDelta) {
        std::this_thread::sleep_for(std::chrono::duration<double>(fixedDelta - dt));
        now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<double>(now - last).count();
      }
      last = now;
      // On the first frame `last` dates from just before the loop, and when headless pacing begins
      // it is as old as the last paced frame, or the start. The measured gap says nothing about
      // one frame in either case, so a fixed step is used.
      if (frame == 0 || (args.run.headless && !pacedBefore)) dt = fixedDelta;
    }
    pacedBefore = paced;
    engine->Frame(dt);
    // Adds the time given to the frame, not wall-clock time: an unpaced headless run of 10 seconds
    // is 600 frames, however fast they go.
    elapsed += dt;
    ++frame;
  }
  int screenshotStatus = 0;
  if (!args.screenshot.empty()) {
    // Done while the engine still exists and before it is told to quit, so the picture shows the
    // last frame.
    auto* renderer = wv::Renderer::Get();
    if (!renderer || !renderer->SaveScreenshot(args.screenshot, args.screenshotScale, &err)) {
      std::fprintf(stderr, "wreckvale: screenshot failed: %s\n", renderer ? err.c_str() : "no renderer");
      screenshotStatus = 1;
    }
  }
  engine->NotifyQuit();
  // A failed screenshot outranks the game's own exit code. The code is read here because the next
  // line destroys the engine.
  int code = screenshotStatus ? screenshotStatus : engine->exitCode();
  engine.reset();
  return code;
}
