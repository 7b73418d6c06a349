// The network settings are used only within their range; anything else falls back.
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "core/Value.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetlayerModule.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

// Settings are set through static calls, so a value left behind would reach the next test.
// Clearing in the destructor also covers a test that stops early.
struct SettingsCleared : ::testing::Test {
  ~SettingsCleared() override { Settings::Clear(); }
};

TEST_F(SettingsCleared, PortsOutsideSixteenBitsFallBack) {
  struct Case {
    Value given;
    uint16_t expected;
  };
  // Both ends of the range pass, 0 and 65535, while 65536 and -1 sit one step outside. A fraction
  // falls back instead of being rounded, and the text "7000" is not parsed as a number.
  const Case cases[] = {
      {Value(0), 0},        {Value(65535), 65535}, {Value(7000), 7000}, {Value(65536), 7778},
      {Value(-1), 7778},    {Value(2.5), 7778},    {Value("7000"), 7778},
  };
  for (const Case& c : cases) {
    Settings::Set("matchmaker.localPort", c.given);
    EXPECT_EQ(PortSetting("matchmaker.localPort", 7778), c.expected) << ToJson(c.given);
  }
  Settings::Clear();
  EXPECT_EQ(PortSetting("matchmaker.localPort", 7778), 7778);
}

TEST_F(SettingsCleared, RatesAndSpansMustBeAboveZero) {
  // Zero counts as out of range here, unlike for a port, and true is not taken as 1.
  const std::pair<Value, double> cases[] = {
      {Value(0.25), 0.25}, {Value(400), 400}, {Value(0), 8}, {Value(-3.0), 8}, {Value(true), 8},
  };
  for (const auto& [given, expected] : cases) {
    Settings::Set("matchmaker.timeoutSeconds", given);
    EXPECT_DOUBLE_EQ(PositiveSetting("matchmaker.timeoutSeconds", 8), expected) << ToJson(given);
  }
}

TEST_F(SettingsCleared, TheLayerTakesItsLimitsFromTheSettingsThatFit) {
  Settings::Set("net.maxMessagesPerSecond", Value(50));
  Settings::Set("net.maxBytesPerSecond", Value(0));  // would refuse everything
  Settings::Set("net.connectSeconds", Value(1.5));
  TestWorld world;
  NetLayer* layer = InstallNetlayer(world.engine());
  // Expected fallbacks come from a fresh NetLimits, so the test still holds when a default
  // changes.
  NetLimits defaults;
  EXPECT_DOUBLE_EQ(layer->limits().messagesPerSecond, 50);
  EXPECT_DOUBLE_EQ(layer->limits().bytesPerSecond, defaults.bytesPerSecond);
  EXPECT_DOUBLE_EQ(layer->limits().maxOffences, defaults.maxOffences);
  EXPECT_DOUBLE_EQ(layer->limits().connectSeconds, 1.5);
}

}  // namespace
}  // namespace wv::test
