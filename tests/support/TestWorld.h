#pragma once
// A headless engine for tests: content from the source tree, quiet logs that
// are captured, a private data folder, and fixed-delta frame stepping.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "core/Log.h"

namespace wv::test {

class TestWorld {
 public:
  explicit TestWorld(EngineOptions options = {});
  ~TestWorld();

  Engine& engine() { return *engine_; }
  LogCapture& log() { return log_; }
  // Steps frames of `dt` real seconds each.
  void Step(int frames = 1, double dt = 1.0 / 60.0) { engine_->RunFrames(frames, dt); }
  // Steps frames (pausing a little between them, for work on other threads)
  // until `done` holds; false when `realSeconds` of wall-clock time pass first.
  bool StepUntil(const std::function<bool()>& done, double realSeconds = 10, double dt = 1.0 / 60.0);
  // Loads a scene from JSON text; fails the test with the message on error.
  bool Load(const std::string& json, const std::string& name = "Test");
  const std::string& dataDir() const { return dataDir_; }

 private:
  LogCapture log_;
  std::string dataDir_;
  std::unique_ptr<Engine> engine_;
};

// The repository's content folder.
std::string ContentDir();
// A fresh empty folder under the build tree.
std::string TempDir(const std::string& name);
// A content folder `TempDir(name)` linking to the repository's, whose `scenes`
// hold the repository's scene files that `linked` takes (by file name, such as
// "UIScene.json") and the given scene files written out (name -> JSON).
std::string ContentWithScenes(const std::string& name, const std::function<bool(const std::string&)>& linked,
                              const std::vector<std::pair<std::string, std::string>>& written);
// The lines written into `file` so far (read from its start).
std::vector<std::string> LinesOf(std::FILE* file);
// The analytics events in the file at `path` (one JSON object a line): "name {params as JSON}".
std::vector<std::string> EventLines(const std::string& path);

}  // namespace wv::test
