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
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "math/Random.h"
#include "render/Renderer.h"

namespace {

const char* kUsage =
    "usage: wreckvale [options]\n"
    "  --headless            no window and no sound device\n"
    "  --autopilot           let the built-in autopilot play (implied by scripts/run without a display):\n"
    "                        it walks the menus into a level and back, or in another scene drives a lap\n"
    "  --walk NAME           with --autopilot from the menus: which walk to take (default: menus,\n"
    "                        into level 1 and back; gallery: the screenshot gallery, see scripts/screenshots)\n"
    "  --scene NAME          start in scene NAME instead of \"UIScene\"\n"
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

struct Args {
  wv::app::RunOptions run;
  std::string scene = "UIScene";
  long frames = -1;
  double seconds = -1;
  bool realtime = false;
  long seed = -1;
  std::string dataDir, contentDir;
  std::vector<std::string> overrides;
  std::string screenshot;
  int screenshotScale = 1;
};

bool parseNumber(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end && *end == 0 && end != s;
}

// Returns 0 to run, else the exit status.
int parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "wreckvale: %s needs %s\n", arg.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    double num = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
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
    } else if (arg == "--frames" || arg == "--seconds" || arg == "--seed") {
      const char* v = value("a number");
      if (!v || !parseNumber(v, num) || num < 0) {
        std::fprintf(stderr, "wreckvale: %s needs a non-negative number\n", arg.c_str());
        return 2;
      }
      if (arg == "--frames") a.frames = static_cast<long>(num);
      else if (arg == "--seconds") a.seconds = num;
      else a.seed = static_cast<long>(num);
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
    } else if (arg == "--screenshot-scale") {
      const char* v = value("a number");
      if (!v || !parseNumber(v, num) || num < 1 || num > 8 || num != static_cast<int>(num)) {
        std::fprintf(stderr, "wreckvale: --screenshot-scale needs a whole number from 1 to 8\n");
        return 2;
      }
      a.screenshotScale = static_cast<int>(num);
    } else if (arg == "--window") {
      const char* v = value("WIDTHxHEIGHT");
      int w = 0, h = 0;
      char tail = 0;
      if (!v || std::sscanf(v, "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "wreckvale: --window needs WIDTHxHEIGHT, each 64..8192\n");
        return 2;
      }
      a.run.width = w;
      a.run.height = h;
    } else if (arg == "--set") {
      const char* v = value("KEY=VALUE");
      if (!v) return 2;
      a.overrides.push_back(v);
    } else {
      std::fprintf(stderr, "wreckvale: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (!a.run.walk.empty() && !wv::app::IsAutopilotWalk(a.run.walk)) {
    std::fprintf(stderr, "wreckvale: unknown walk %s (known: %s)\n", a.run.walk.c_str(),
                 wv::app::AutopilotWalks().c_str());
    return 2;
  }
  if (!a.screenshot.empty()) {
    if (a.run.headless) {
      std::fprintf(stderr, "wreckvale: --screenshot needs a window (drop --headless)\n");
      return 2;
    }
    if (a.frames < 0) a.frames = 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (int rc = parse(argc, argv, args)) return rc < 0 ? 0 : rc;

  if (!args.dataDir.empty()) wv::Application::SetPersistentDataPath(args.dataDir);
  if (args.seed >= 0) wv::Random::InitState(static_cast<uint32_t>(args.seed));

  wv::EngineOptions eo;
  eo.contentDir = args.contentDir;
  eo.headless = args.run.headless;
  std::unique_ptr<wv::Engine> engine;
  try {
    engine = std::make_unique<wv::Engine>(eo);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wreckvale: %s\n", e.what());
    return 1;
  }

  std::string err;
  if (!wv::Settings::Load(engine->contentDir() + "/settings.json",
                          wv::Application::persistentDataPath() + "/settings.json", err)) {
    std::fprintf(stderr, "wreckvale: %s\n", err.c_str());
    return 1;
  }
  for (auto& o : args.overrides)
    if (!wv::Settings::ApplyOverride(o, err)) {
      std::fprintf(stderr, "wreckvale: %s\n", err.c_str());
      return 2;
    }

  wv::app::RegisterModules();
  wv::app::InstallServices(*engine, args.run);

  if (!engine->LoadSceneNow(args.scene, &err)) {
    std::fprintf(stderr, "wreckvale: %s\n", err.c_str());
    return 1;
  }
  if (args.run.autopilot) wv::app::StartAutopilot(args.scene, args.run.walk);

  // Headless runs step a fixed 1/60 s per frame; with a window the renderer
  // paces frames to the display and the measured time is used.
  const double fixedDelta = 1.0 / 60.0;
  auto last = std::chrono::steady_clock::now();
  double elapsed = 0;
  long frame = 0;
  bool pacedBefore = false;
  while (!engine->quitRequested()) {
    if (args.frames >= 0 && frame >= args.frames) break;
    if (args.seconds >= 0 && elapsed >= args.seconds - 1e-9) break;
    double dt = fixedDelta;
    const bool paced = args.realtime || engine->realtimePacingHeld();
    if (!args.run.headless || paced) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      if (args.run.headless && dt < fixedDelta) {
        std::this_thread::sleep_for(std::chrono::duration<double>(fixedDelta - dt));
        now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<double>(now - last).count();
      }
      last = now;
      if (frame == 0 || (args.run.headless && !pacedBefore)) dt = fixedDelta;
    }
    pacedBefore = paced;
    engine->Frame(dt);
    elapsed += dt;
    ++frame;
  }
  int screenshotStatus = 0;
  if (!args.screenshot.empty()) {
    auto* renderer = wv::Renderer::Get();
    if (!renderer || !renderer->SaveScreenshot(args.screenshot, args.screenshotScale, &err)) {
      std::fprintf(stderr, "wreckvale: screenshot failed: %s\n", renderer ? err.c_str() : "no renderer");
      screenshotStatus = 1;
    }
  }
  engine->NotifyQuit();
  int code = screenshotStatus ? screenshotStatus : engine->exitCode();
  engine.reset();
  return code;
}
