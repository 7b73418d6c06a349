/*
 * Checks how settings are layered, validated and read, and how stored preferences survive a
 * reload. The settings tests write small JSON files to a temporary folder, load them as the
 * content and user layers, put command-line assignments on top and read the merged values back.
 * Settings and Prefs are used through static functions, so values carry over from one step to the
 * next, and several checks rely on that to show that a refused change left the earlier values in
 * place.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Prefs.h"
#include "core/Settings.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so it is complete before the next call reads it. An existing file is replaced, but a
// missing folder is not created.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(Settings, LayersOverrideInOrderContentThenUserThenCommandLine) {
  std::string dir = TempDir("settings");
  WriteFile(dir + "/content.json", R"({"geo": {"address": "http://content", "timeout": 5}, "ads": {"on": true}})");
  WriteFile(dir + "/user.json", R"({"geo": {"address": "http://user"}})");
  std::string err;
  ASSERT_TRUE(Settings::Load(dir + "/content.json", dir + "/user.json", err)) << err;
  EXPECT_EQ(Settings::GetString("geo.address"), "http://user");
  // The user file sets only the address, so the timeout still comes from the content file: layers
  // merge key by key and do not replace the whole "geo" object.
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
  // Well-formed JSON, but its root is a list where an object of settings is needed.
  WriteFile(dir + "/list.json", R"([1, 2])");
  std::string err;
  ASSERT_TRUE(Settings::Load(dir + "/good.json", "", err));
  EXPECT_FALSE(Settings::Load(dir + "/bad.json", "", err));
  EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
  EXPECT_EQ(Settings::GetInt("a"), 1);
  // The content file is good here, yet the load as a whole fails because of the user file.
  EXPECT_FALSE(Settings::Load(dir + "/good.json", dir + "/list.json", err));
  EXPECT_NE(err.find("list.json"), std::string::npos) << err;
}

// The value in the content file decides the kind a setting holds. An assignment that is not a
// number is taken as text: "nan" and 1e309, which overflows a double, are therefore quoted in the
// message, while 1e300 is a number that only a float cannot hold. Whole numbers fit a fractional
// setting, but 2.5 does not fit a whole one. An assigned object is checked down to its members, so
// the last case names web.on.
TEST(Settings, OverridesAndUserFilesMustGiveEachSettingWhatItHolds) {
  std::string dir = TempDir("settings-kinds");
  WriteFile(dir + "/content.json", R"({"web": {"timeoutSeconds": 30.0, "maxBytes": 8388608, "on": true,
    "address": "http://a", "list": ["x"]}})");
  std::string err;
  struct Case {
    const char* assignment;
    bool fits;
    const char* message;  // for a refusal: it names the key
  } cases[] = {
      {"web.timeoutSeconds=2.5", true, ""},
      {"web.timeoutSeconds=2", true, ""},
      {"web.timeoutSeconds=nan", false, "setting web.timeoutSeconds needs a number, got \"nan\""},
      {"web.timeoutSeconds=1e309", false, "setting web.timeoutSeconds needs a number, got \"1e309\""},
      {"web.timeoutSeconds=1e300", false, "setting web.timeoutSeconds needs a number, got 1e+300"},
      {"web.maxBytes=1e300", false, "setting web.maxBytes needs a whole number"},
      {"web.maxBytes=2.5", false, "setting web.maxBytes needs a whole number"},
      {"web.maxBytes=4096", true, ""},
      {"web.on=1", false, "setting web.on needs true or false, got 1"},
      {"web.address=12", true, ""},  // taken as the text "12"
      {"web.list=[\"y\"]", true, ""},
      {"web.list=y", false, "setting web.list needs a list"},
      {"web={\"on\": \"yes\"}", false, "setting web.on needs true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    // Loaded afresh for each case, so an accepted override does not reach the next one.
    ASSERT_TRUE(Settings::Load(dir + "/content.json", "", err)) << err;
    err.clear();
    EXPECT_EQ(Settings::ApplyOverride(c.assignment, err), c.fits) << err;
    if (!c.fits) {
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
      EXPECT_FLOAT_EQ(Settings::GetFloat("web.timeoutSeconds"), 30.0f) << "a refused override changes nothing";
      EXPECT_TRUE(Settings::GetBool("web.on"));
    }
  }
  // The last case was refused, so the address still has the value from the content file.
  EXPECT_EQ(Settings::GetString("web.address"), "http://a");
  ASSERT_TRUE(Settings::ApplyOverride("web.address=12", err));
  EXPECT_EQ(Settings::GetString("web.address"), "12");

  // Unknown keys are kept, with a warning that names them.
  LogCapture log;
  ASSERT_TRUE(Settings::ApplyOverride("web.timeoutSecond=5", err)) << err;
  EXPECT_TRUE(log.Contains("Unknown setting web.timeoutSecond (--set)"));
  EXPECT_EQ(Settings::GetInt("web.timeoutSecond"), 5);

  // The user file: a byte-order mark is fine, a value that does not fit is not.
  WriteFile(dir + "/user.json", "\xEF\xBB\xBF{\"web\": {\"timeoutSeconds\": 9, \"colour\": 3}}");
  // Starts as true to show that a successful load sets it to false.
  bool wrongValue = true;
  ASSERT_TRUE(Settings::Load(dir + "/content.json", dir + "/user.json", err, &wrongValue)) << err;
  EXPECT_FALSE(wrongValue);
  EXPECT_FLOAT_EQ(Settings::GetFloat("web.timeoutSeconds"), 9.0f);
  EXPECT_TRUE(log.Contains("Unknown setting web.colour in " + dir + "/user.json"));
  // A whole number, but far below the smallest 32-bit int, -2147483648, so it is refused like a
  // fraction.
  WriteFile(dir + "/user.json", R"({"web": {"maxBytes": -1e12}})");
  EXPECT_FALSE(Settings::Load(dir + "/content.json", dir + "/user.json", err, &wrongValue));
  EXPECT_TRUE(wrongValue);
  EXPECT_NE(err.find(dir + "/user.json: setting web.maxBytes needs a whole number"), std::string::npos) << err;
  // The content file says 30, so reading 9 shows that the failed load did not apply even its valid
  // first layer.
  EXPECT_FLOAT_EQ(Settings::GetFloat("web.timeoutSeconds"), 9.0f) << "a refused file keeps the values before";
}

TEST(Settings, ReadsOfValuesATypeCannotHoldGiveTheFallback) {
  LogCapture log;
  Settings::Clear();
  Settings::Set("huge", Value(1e300));
  Settings::Set("half", Value(2.5));
  Settings::Set("text", Value("7"));
  EXPECT_EQ(Settings::GetInt("huge", 4), 4);
  EXPECT_FLOAT_EQ(Settings::GetFloat("huge", 4), 4.0f);
  // Reading is more lenient than overriding: 2.5 is cut to 2 here, while a whole-number setting
  // refuses it as an assignment.
  EXPECT_EQ(Settings::GetInt("half", 4), 2);
  // Text is not parsed as a number, even when it holds only digits.
  EXPECT_EQ(Settings::GetInt("text", 4), 4);
  EXPECT_TRUE(log.Contains("Setting huge needs a whole number, got 1e+300; using the default"));
  // Settings outlive the test, so the odd values are removed again.
  Settings::Clear();
}

TEST(Prefs, StoredValuesPersistInTheDataFolder) {
  TestWorld world;
  Prefs::SetInt("volume", 3);
  Prefs::SetString("name", "Ann");
  Prefs::SetFloat("sens", 0.5f);
  Prefs::Save();
  // Drops the values in memory, so the reads below show what Save wrote to the file.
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
  // Numbers an int or a float cannot hold read as the fallback; a byte-order mark is skipped.
  WriteFile(Application::persistentDataPath() + "/prefs.json",
            "\xEF\xBB\xBF{\"big\": 9000000000, \"far\": 1e300, \"ok\": 12}");
  Prefs::Reload();
  // 9000000000 is above the largest 32-bit int, 2147483647, and 1e300 is above the largest float,
  // about 3.4e38. Both read as the fallback instead of wrapping or turning into infinity.
  EXPECT_EQ(Prefs::GetInt("big", -1), -1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("far", -1), -1.0f);
  EXPECT_EQ(Prefs::GetInt("ok", -1), 12);
}

}  // namespace
}  // namespace wv::test
