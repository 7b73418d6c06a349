/*
 * Sets up folders and an engine for a test and reads back what was written. TestWorld points the
 * application's data path at a fresh TempDir before it builds the engine, then drives frames from
 * the test's own thread. ContentWithScenes builds a content folder out of links, to be passed as
 * the engine's contentDir in place of the default.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/Application.h"
#include "core/Prefs.h"
#include "core/Value.h"

namespace wv::test {

std::string ContentDir() { return std::string(WV_SOURCE_DIR) + "/content"; }

std::string TempDir(const std::string& name) {
  // Null outside a running test, and the folder then carries `name` alone.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string leaf = name;
  if (info) leaf += std::string("-") + info->test_suite_name() + "-" + info->name();
  // Parameterized tests have slashes in their names: TempDir("data") in Inst/Suite.Case/0 becomes
  // "data-Inst_Suite-Case_0", one folder and not a nested path.
  for (char& c : leaf)
    if (c == '/') c = '_';
  std::string dir = std::string(WV_BINARY_DIR) + "/test-tmp/" + leaf;
  // Asking for the same name twice in one test empties the folder again. Symlinks are removed
  // without following them, so clearing a ContentWithScenes folder leaves the repository's content
  // alone.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string ContentWithScenes(const std::string& name, const std::function<bool(const std::string&)>& linked,
                              const std::vector<std::pair<std::string, std::string>>& written) {
  namespace fs = std::filesystem;
  std::string dir = TempDir(name);
  fs::path repo = ContentDir();
  // Everything but `scenes` is linked whole. That one must be a real folder, so its files can be
  // chosen one by one.
  for (auto& entry : fs::directory_iterator(repo))
    if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), fs::path(dir) / entry.path().filename());
  fs::create_directories(fs::path(dir) / "scenes");
  auto isWritten = [&](const fs::path& file) {
    for (auto& w : written)
      if (file.stem() == w.first) return true;
    return false;
  };
  // A written scene is never a link: writing it must not reach the repository's file.
  for (auto& entry : fs::directory_iterator(repo / "scenes"))
    if (linked(entry.path().filename().string()) && !isWritten(entry.path().filename()))
      fs::create_symlink(entry.path(), fs::path(dir) / "scenes" / entry.path().filename());
  for (auto& [scene, json] : written) std::ofstream(fs::path(dir) / "scenes" / (scene + ".json")) << json;
  return dir;
}

std::vector<std::string> LinesOf(std::FILE* file) {
  // Pushes out buffered writes before reading. The file must be open for both reading and writing.
  std::fflush(file);
  std::rewind(file);
  std::vector<std::string> lines;
  char buf[256];
  while (std::fgets(buf, sizeof buf, file)) {
    std::string l = buf;
    if (!l.empty() && l.back() == '\n') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

std::vector<std::string> EventLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    Value v = ParseJson(line).value;
    out.push_back(v.getString("name") + " " + ToJson(v["params"]));
  }
  return out;
}

TestWorld::TestWorld(EngineOptions options) {
  Debug::SetEcho(false);
  if (options.contentDir.empty()) options.contentDir = ContentDir();
  dataDir_ = TempDir("data");
  // The order matters: the path is set first, so the preferences reload and the engine starts with
  // the test's empty folder in place.
  Application::SetPersistentDataPath(dataDir_);
  Prefs::Reload();
  engine_ = std::make_unique<Engine>(options);
}

// Ends the engine while log_ and dataDir_ still exist.
TestWorld::~TestWorld() { engine_.reset(); }

bool TestWorld::StepUntil(const std::function<bool()>& done, double realSeconds, double dt) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  // Checked before the first frame, so a condition that already holds runs none. The limit is
  // wall-clock time, whatever `dt` is.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    engine_->Frame(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool TestWorld::Load(const std::string& json, const std::string& name) {
  std::string err;
  bool ok = engine_->LoadSceneFromJson(json, name, &err);
  // Marks the test as failed but lets it go on, so callers that need the scene should check the
  // result.
  EXPECT_TRUE(ok) << err;
  return ok;
}

}  // namespace wv::test
