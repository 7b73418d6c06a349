/*
 * Checks how advert settings become a tuning, one key at a time from a table. A row writes its key
 * under "ads.video.", reads the tuning back and compares all of it, so a rejected value also shows
 * which defaults survive: fill 1, delay 2, outcome Finished. The settings are shared by the whole
 * process, so they are cleared before each row and again at the end.
 */
#include <gtest/gtest.h>

#include "adsdk/HouseAdConfig.h"
#include "core/Log.h"
#include "core/Settings.h"

namespace wv {
namespace {

struct SettingCase {
  const char* key;
  Value value;
  double fill, loadDelay;
  HouseAdOutcome outcome;
  bool warns;
};

TEST(HouseAdConfig, SettingsSetFillOutcomeAndDelayAndBadValuesKeepTheDefault) {
  // A number may come as text, so "0.25" reads as 0.25. Outcome names are case-sensitive:
  // "FINISHED" gives the same outcome as the default but is warned about as unknown.
  const SettingCase cases[] = {
      {"fill", Value("never"), 0, 2, HouseAdOutcome::Finished, false},
      {"fill", Value("always"), 1, 2, HouseAdOutcome::Finished, false},
      {"fill", Value("0.25"), 0.25, 2, HouseAdOutcome::Finished, false},
      {"fill", Value(0.5), 0.5, 2, HouseAdOutcome::Finished, false},
      {"fill", Value("sometimes"), 1, 2, HouseAdOutcome::Finished, true},
      {"fill", Value(1.5), 1, 2, HouseAdOutcome::Finished, true},
      {"outcome", Value("skipped"), 1, 2, HouseAdOutcome::Skipped, false},
      {"outcome", Value("failed"), 1, 2, HouseAdOutcome::Failed, false},
      {"outcome", Value("FINISHED"), 1, 2, HouseAdOutcome::Finished, true},
      {"outcome", Value(3), 1, 2, HouseAdOutcome::Finished, true},
      {"loadDelay", Value(0), 1, 0, HouseAdOutcome::Finished, false},
      {"loadDelay", Value(-1), 1, 2, HouseAdOutcome::Finished, true},
      {"loadDelay", Value("soon"), 1, 2, HouseAdOutcome::Finished, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + ToJson(c.value));
    Settings::Clear();
    Settings::Set(std::string("ads.video.") + c.key, c.value);
    // Made anew for each row, so the count below starts from zero.
    LogCapture log;
    HouseAdTuning t = ReadHouseAdTuning(AdSdk::Video);
    EXPECT_DOUBLE_EQ(t.fill, c.fill);
    EXPECT_DOUBLE_EQ(t.loadDelay, c.loadDelay);
    EXPECT_EQ(t.outcome, c.outcome);
    EXPECT_EQ(log.Contains(std::string("Setting ads.video.") + c.key), c.warns);
    // The other SDK's block is untouched.
    EXPECT_DOUBLE_EQ(ReadHouseAdTuning(AdSdk::Network).fill, 1);
    // A bad value is reported once, not on every request.
    ReadHouseAdTuning(AdSdk::Video);
    // At most one rather than exactly one, because rows with a good value log nothing.
    EXPECT_LE(log.Count("Setting ads."), 1u);
  }
  Settings::Clear();
}

}  // namespace
}  // namespace wv
