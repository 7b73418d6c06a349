#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/Application.h"
#include "core/Prefs.h"

namespace wv::test {

std::string ContentDir() { return std::string(WV_SOURCE_DIR) + "/content"; }

std::string TempDir(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string leaf = name;
  if (info) leaf += std::string("-") + info->test_suite_name() + "-" + info->name();
  for (char& c : leaf)
    if (c == '/') c = '_';
  std::string dir = std::string(WV_BINARY_DIR) + "/test-tmp/" + leaf;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TestWorld::TestWorld(EngineOptions options) {
  Debug::SetEcho(false);
  if (options.contentDir.empty()) options.contentDir = ContentDir();
  dataDir_ = TempDir("data");
  Application::SetPersistentDataPath(dataDir_);
  Prefs::Reload();
  engine_ = std::make_unique<Engine>(options);
}

TestWorld::~TestWorld() { engine_.reset(); }

bool TestWorld::StepUntil(const std::function<bool()>& done, double realSeconds, double dt) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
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
  EXPECT_TRUE(ok) << err;
  return ok;
}

}  // namespace wv::test
