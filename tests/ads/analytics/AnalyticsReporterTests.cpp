/*
 * Sends analytics events through the static AddAnalyticsEvent and checks what reaches the events
 * file. The fixture registers the types and the service on a fresh test world, and Sent() reads
 * the file back as name and parameter text, so the tests judge the written output and not calls.
 * One test walks the event catalogue; the other follows AnalyticsReporter::instance from null,
 * through a scene change, to null again.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ads/AnalyticsReporter.h"
#include "core/SceneObject.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

class Reporting : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAnalyticsTypes();
    RegisterAnalyticsService(world.engine());
  }
  // Each line of the events file as (name, parameters as JSON text).
  std::vector<std::pair<std::string, std::string>> Sent() {
    // The path comes from the service registered in SetUp, so the file read is the one this world
    // writes.
    std::ifstream in(world.engine().GetService<AnalyticsService>()->filePath());
    std::vector<std::pair<std::string, std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
      Value v = ParseJson(line).value;
      // Parameters are turned back into text, so a comparison covers key order and value type: a
      // level index must be the string "14", not the number 14.
      out.emplace_back(v.getString("name"), ToJson(v["params"]));
    }
    return out;
  }
  TestWorld world;
};

TEST_F(Reporting, TheCatalogueSendsEachNameAndKeyExactly) {
  using namespace AnalyticsEvents;
  struct Case {
    AnalyticsEvent event;
    const char* name;
    const char* params;
  };
  // Odd spellings such as "Enviroment", "Positon" and "WinOrLoose" are part of the expected output
  // and must match letter for letter.
  const Case cases[] = {
      {MainMenuPlay(), "MainMenuPlay", "{}"},
      {VehicleMenuPlay(), "VehicleMenuPlay", "{}"},
      {RateUs(), "Rate Us", "{}"},
      {FB(), "FB", "{}"},
      {Leaderboard(), "Leaderboard", "{}"},
      {FreeGold(), "FreeGold", R"({"position":"MainMenu"})"},
      {PromoClicked(), "PromoClicked", "{}"},
      {SelectMode(2), "SelectMode", R"({"GameMode":"2"})"},
      {SelectEnviroment(3), "SelectEnviroment", R"({"Enviroment":"3"})"},
      {UnlockEnviroment(2), "UnlockEnviroment", R"({"Enviroment":"2"})"},
      {LevelStart(14), "level_start", R"({"level_index":"14"})"},
      {LevelStart(5, "Lost"), "level_start", R"({"WinOrLoose":"Lost","level_index":"5"})"},
      {LevelComplete(16, "Won"), "level_complete", R"({"WinOrLoose":"Won","level_index":"16"})"},
      {GameOverExit(), "GameOverExit", "{}"},
      {PauseResume(), "PauseResume", "{}"},
      {PauseExit(), "PauseExit", "{}"},
      {PauseRetry(), "PauseRetry", "{}"},
      {Upgrade(4), "Upgrade", R"({"CarId":"4"})"},
      {Unlock(7), "Unlock", R"({"CarId":"7"})"},
      {ShowRewardedAdd("Garage"), "ShowRewardedAdd", R"({"Positon":"Garage"})"},
      {*ChangeController(0), "ChangeController", R"({"ControllerType":"Buttons"})"},
      {*ChangeController(1), "ChangeController", R"({"ControllerType":"Tilt"})"},
      {*ChangeController(2), "ChangeController", R"({"ControllerType":"Steering"})"},
      {LevelStartMultiplayer(3), "level_start_m", R"({"level_index":"3"})"},
      {LevelCompleteMultiplayer(-1), "level_complete_m", R"({"level_index":"-1"})"},
  };
  for (const auto& c : cases) AnalyticsReporter::AddAnalyticsEvent(c.event);
  auto sent = Sent();
  // Stops the test on a different count, because the loop below uses one index for both lists.
  ASSERT_EQ(sent.size(), std::size(cases));
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(sent[i].first, cases[i].name);
    EXPECT_EQ(sent[i].second, cases[i].params);
  }
  // Controllers 0, 1 and 2 have names; the values just outside that range give an empty optional,
  // so a caller must check before dereferencing.
  EXPECT_FALSE(ChangeController(3).has_value());
  EXPECT_FALSE(ChangeController(-1).has_value());
}

TEST_F(Reporting, WorksWithoutAReporterAndTheReporterSurvivesSceneChanges) {
  EXPECT_EQ(AnalyticsReporter::instance, nullptr);
  // Sent while no reporter exists and with an empty name; it must still become the first line of
  // the file, as checked below.
  AnalyticsReporter::AddAnalyticsEvent("", {{"k", "v"}});
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Analytics", "components": [{"$type": "AnalyticsReporter"}]}]})"));
  auto* reporter = SceneObject::Find("Analytics")->GetComponent<AnalyticsReporter>();
  EXPECT_EQ(AnalyticsReporter::instance, reporter);
  world.Step();
  // The second scene is empty, so finding "Analytics" afterwards means that the object outlived
  // its own scene.
  ASSERT_TRUE(world.Load(R"({"objects": []})", "Next"));
  world.Step();
  ASSERT_NE(SceneObject::Find("Analytics"), nullptr);
  EXPECT_EQ(AnalyticsReporter::instance, reporter);
  AnalyticsReporter::AddAnalyticsEvent("MainMenuPlay");
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (std::pair<std::string, std::string>{"", R"({"k":"v"})"}));
  EXPECT_EQ(sent[1].first, "MainMenuPlay");
  // Destroying the object must clear the static pointer, or it would dangle.
  DestroyImmediate(reporter->gameObject());
  EXPECT_EQ(AnalyticsReporter::instance, nullptr);
}

}  // namespace
}  // namespace wv::test
