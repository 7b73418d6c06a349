#pragma once
// A headless engine for tests: content from the source tree, quiet logs that
// are captured, a private data folder, and fixed-delta frame stepping.
#include <functional>
#include <memory>
#include <string>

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

}  // namespace wv::test
