#include <gtest/gtest.h>

#include <fstream>

#include "core/Application.h"
#include "core/Prefs.h"
#include "core/Settings.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(Settings, LayersOverrideInOrderContentThenUserThenCommandLine) {
  std::string dir = TempDir("settings");
  WriteFile(dir + "/content.json", R"({"geo": {"address": "http://content", "timeout": 5}, "ads": {"on": true}})");
  WriteFile(dir + "/user.json", R"({"geo": {"address": "http://user"}})");
  std::string err;
  ASSERT_TRUE(Settings::Load(dir + "/content.json", dir + "/user.json", err)) << err;
  EXPECT_EQ(Settings::GetString("geo.address"), "http://user");
  EXPECT_EQ(Settings::GetInt("geo.timeout"), 5);
  EXPECT_TRUE(Settings::GetBool("ads.on"));
  ASSERT_TRUE(Settings::ApplyOverride("geo.address=http://flag", err));
  ASSERT_TRUE(Settings::ApplyOverride("geo.timeout=9", err));
  EXPECT_EQ(Settings::GetString("geo.address"), "http://flag");
  EXPECT_EQ(Settings::GetInt("geo.timeout"), 9);
  EXPECT_EQ(Settings::GetString("missing", "fallback"), "fallback");
  EXPECT_FALSE(Settings::ApplyOverride("novalue", err));
  // A missing user file is fine.
  EXPECT_TRUE(Settings::Load(dir + "/content.json", dir + "/absent.json", err));
  EXPECT_EQ(Settings::GetString("geo.address"), "http://content");
}

TEST(Settings, MalformedFilesFailWithTheirPathAndKeepThePreviousValues) {
  std::string dir = TempDir("settings-bad");
  WriteFile(dir + "/good.json", R"({"a": 1})");
  WriteFile(dir + "/bad.json", R"({"a": )");
  WriteFile(dir + "/list.json", R"([1, 2])");
  std::string err;
  ASSERT_TRUE(Settings::Load(dir + "/good.json", "", err));
  EXPECT_FALSE(Settings::Load(dir + "/bad.json", "", err));
  EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
  EXPECT_EQ(Settings::GetInt("a"), 1);
  EXPECT_FALSE(Settings::Load(dir + "/good.json", dir + "/list.json", err));
  EXPECT_NE(err.find("list.json"), std::string::npos) << err;
}

TEST(Prefs, StoredValuesPersistInTheDataFolder) {
  TestWorld world;
  Prefs::SetInt("volume", 3);
  Prefs::SetString("name", "Ann");
  Prefs::SetFloat("sens", 0.5f);
  Prefs::Save();
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("volume"), 3);
  EXPECT_EQ(Prefs::GetString("name"), "Ann");
  EXPECT_FLOAT_EQ(Prefs::GetFloat("sens"), 0.5f);
  EXPECT_EQ(Prefs::GetInt("name", -1), -1);  // wrong kind reads as the fallback
  Prefs::DeleteKey("volume");
  EXPECT_FALSE(Prefs::HasKey("volume"));
  // An unreadable file starts empty instead of failing.
  WriteFile(Application::persistentDataPath() + "/prefs.json", "{oops");
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("name"));
  EXPECT_TRUE(world.log().Contains("unreadable"));
}

}  // namespace
}  // namespace wv::test
