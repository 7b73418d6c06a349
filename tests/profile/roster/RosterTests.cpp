/*
 * Checks how the list of computer opponents is put together: rivals of the player's country first,
 * then random names and countries up to ten. RivalsCountryController picks the entry for a country
 * code, and MultiPlayerGame::setAIData builds the roster from it, or wholly at random when there
 * is no controller. The roster and bot count are static and an existing roster is kept, so the
 * fixture resets them around each test. Random draws are seeded to make them repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/SceneObject.h"
#include "core/Settings.h"
#include "core/Template.h"
#include "math/Random.h"
#include "profile/CountriesFlags.h"
#include "profile/MultiPlayerGame.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileModule.h"
#include "profile/RivalsCountryController.h"
#include "profile/RosterTypes.h"
#include "support/HttpStandIn.h"
#include "support/TestWorld.h"
#include "ui/Ui.h"
#include "web/WebService.h"

namespace wv::test {
namespace {

class Roster : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRosterTypes();
    // setAIData leaves a filled roster alone, so one left over from an earlier test would be
    // checked instead of a new one.
    MultiPlayerGame::TempNamesList.clear();
    MultiPlayerGame::NO_AI_CAR = 2;
    Random::InitState(7);
  }
  void TearDown() override {
    MultiPlayerGame::TempNamesList.clear();
    Settings::Clear();
  }
  // The content's rival data, as the menu scene carries it.
  RivalsCountryController* LoadRivals() {
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failed load the returned pointer may be null.
    EXPECT_TRUE(world.Load(R"({"objects": [{"template": "RivalsCountryController"}]})"));
    return RivalsCountryController::Instance;
  }
  TestWorld world;
};

TEST_F(Roster, TheBuiltInNamesAreTheFullListInOrder) {
  const auto& names = MultiPlayerGame::AI_NamesList;
  ASSERT_EQ(names.size(), 201u);
  EXPECT_EQ(names.front(), "Preston");
  // The trailing space belongs to the name. Trimming the list would break this check and the one
  // on spaced names below.
  EXPECT_EQ(names[1], "Heritic_101 ");
  EXPECT_EQ(names[161], "Арсений");
  EXPECT_EQ(names.back(), "Infinity");
  std::multiset<std::string> all(names.begin(), names.end());
  std::vector<std::string> twice, spaced;
  // Walking a set visits each different name once and in sorted order, which is why the expected
  // repeats are sorted; the names ending in a space keep the order of the list.
  for (auto& n : std::set<std::string>(names.begin(), names.end()))
    if (all.count(n) == 2) twice.push_back(n);
  for (auto& n : names)
    if (n.back() == ' ') spaced.push_back(n);
  EXPECT_EQ(twice, (std::vector<std::string>{"F0R1", "Lily", "Noah"}));
  EXPECT_EQ(spaced, (std::vector<std::string>{"Heritic_101 ", "Sophia ", "GraveDigger "}));
}

TEST_F(Roster, RandomNamesAreTakenOutOnceEach) {
  for (uint32_t seed = 1; seed < 40; ++seed) {
    Random::InitState(seed);
    std::vector<std::string> list = {"A", "Noah", "B", "Noah"};
    // The list is passed by reference and loses the name drawn, which is how later draws from it
    // avoid repeats.
    std::string got = MultiPlayerGame::getRandomeName(list);
    ASSERT_EQ(list.size(), 3u);
    // Whichever "Noah" was drawn, the first one goes: A, Noah, B, Noah becomes A, B, Noah. Drawing
    // "A" or "B" leaves both in place.
    if (got == "Noah") EXPECT_EQ(list, (std::vector<std::string>{"A", "B", "Noah"}));
    else EXPECT_EQ(std::count(list.begin(), list.end(), "Noah"), 2);
  }
  std::vector<std::string> empty;
  EXPECT_EQ(MultiPlayerGame::getRandomeName(empty), "");
  std::string name = MultiPlayerGame::getDefaultPlayerName();
  EXPECT_TRUE(world.log().ContainsExact("Na " + name));
  // Choosing a default name must not use up the built-in list, which still has its 201 entries.
  EXPECT_EQ(MultiPlayerGame::AI_NamesList.size(), 201u);
}

TEST_F(Roster, RivalsOfThePlayersCountryComeFirstAndTheRosterStays) {
  RivalsCountryController* rivals = LoadRivals();
  ASSERT_NE(rivals, nullptr);
  rivals->SetRivalCountry("IN");
  ASSERT_TRUE(rivals->countryData);
  MultiPlayerGame::setAIData();
  const auto& roster = MultiPlayerGame::TempNamesList;
  ASSERT_EQ(roster.size(), 10u);
  // Order matters: the roster lists the rivals as the content's entry for IN names them.
  const char* expected[] = {"PK", "GB", "US"};
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    EXPECT_TRUE(roster[j].isRival);
    EXPECT_EQ(roster[j].aiCountry, expected[j]);
    // Each rival's name comes from that rival country's own data, found here as the child object
    // named by its code.
    auto* data = SceneObject::Find(std::string("RivalsCountryController/") + expected[j])->GetComponent<RivalCountryData>();
    auto names = data->BotNames();
    EXPECT_NE(std::find(names.begin(), names.end(), roster[j].aiName), names.end()) << roster[j].aiName;
    EXPECT_TRUE(world.log().ContainsExact("RV " + roster[j].aiCountry + " Name " + roster[j].aiName));
  }
  std::set<std::string> randomNames;
  // The seven places after the three rivals are filled from the built-in names and the table of
  // countries.
  for (int j = 3; j < 10; ++j) {
    EXPECT_FALSE(roster[j].isRival);
    EXPECT_EQ(CountriesFlags::countryCodes_NamesMapping.count(roster[j].aiCountry), 1u) << roster[j].aiCountry;
    const auto& pool = MultiPlayerGame::AI_NamesList;
    EXPECT_NE(std::find(pool.begin(), pool.end(), roster[j].aiName), pool.end());
    randomNames.insert(roster[j].aiName);
  }
  EXPECT_GE(randomNames.size(), 6u);  // drawn without putting back (only a listed-twice name can repeat)
  EXPECT_TRUE(MultiPlayerGame::NO_AI_CAR == 2 || MultiPlayerGame::NO_AI_CAR == 3);

  // Built once per process: a new country or a second call changes nothing.
  auto before = roster;
  // The bot count is kept along with the roster, so it must not be drawn again by the second call.
  int bots = MultiPlayerGame::NO_AI_CAR;
  rivals->SetRivalCountry("US");
  MultiPlayerGame::setAIData();
  EXPECT_EQ(MultiPlayerGame::TempNamesList, before);
  EXPECT_EQ(MultiPlayerGame::NO_AI_CAR, bots);
}

TEST_F(Roster, WithoutRivalDataEveryBotIsRandomAndTheBotCountIsTwoOrThree) {
  std::set<int> counts;
  for (uint32_t seed = 1; seed < 30; ++seed) {
    Random::InitState(seed);
    // Without this, each round after the first would find the roster filled and draw nothing. No
    // rival data is loaded in this test.
    MultiPlayerGame::TempNamesList.clear();
    MultiPlayerGame::setAIData();
    ASSERT_EQ(MultiPlayerGame::TempNamesList.size(), 10u);
    for (auto& bot : MultiPlayerGame::TempNamesList) EXPECT_FALSE(bot.isRival);
    counts.insert(MultiPlayerGame::NO_AI_CAR);
  }
  // Both counts have to turn up within the 29 seeds, and no other.
  EXPECT_EQ(counts, (std::set<int>{2, 3}));
}

TEST_F(Roster, RivalSelectionMatchesExactlyAndSplitsNamesAtEachComma) {
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Rivals", "components": [
      {"$type": "RivalsCountryController", "rivalCountryDataList": ["Rivals/A1", "Rivals/A2", "Rivals/B"]}],
      "children": [
        {"name": "A1", "components": [{"$type": "RivalCountryData", "countryCode": "AA",
                                       "rivalsCountryCodes": ["BB", "ZZ"], "countryBotNames": "Ann, Bo,,Cy"}]},
        {"name": "A2", "components": [{"$type": "RivalCountryData", "countryCode": "AA",
                                       "rivalsCountryCodes": ["CC"], "countryBotNames": "Second"}]},
        {"name": "B", "components": [{"$type": "RivalCountryData", "countryCode": "BB",
                                      "rivalsCountryCodes": [], "countryBotNames": "Bea"}]}]}]})"));
  auto* rivals = RivalsCountryController::Instance;
  auto* a1 = SceneObject::Find("Rivals/A1")->GetComponent<RivalCountryData>();
  // Names of rivals are prepared by SetRivalCountry; until it has run, a request for one gets the
  // fallback "bot".
  EXPECT_EQ(a1->GetRandomBotName("BB"), "bot");  // nothing built yet
  // The split neither trims nor drops anything: "Ann, Bo,,Cy" gives four names, one with a leading
  // space and one empty.
  EXPECT_EQ(a1->BotNames(), (std::vector<std::string>{"Ann", " Bo", "", "Cy"}));

  // Codes are matched with their letter case here, unlike flags and country names, so "aa" selects
  // nothing.
  rivals->SetRivalCountry("aa");
  EXPECT_FALSE(rivals->countryData);
  rivals->SetRivalCountry("AA");
  ASSERT_EQ(rivals->countryData.get(), a1);  // the first entry for the code
  // BB has a single name, so the random draw has only one possible result.
  EXPECT_EQ(a1->GetRandomBotName("BB"), "Bea");
  EXPECT_EQ(a1->GetRandomBotName("ZZ"), "bot");  // a rival without data of its own
  for (int n = 0; n < 20; ++n) {
    // Draws come from the country's own names. The empty entry is one of them and may be returned.
    auto own = a1->GetRandomPlayerName();
    EXPECT_TRUE(own == "Ann" || own == " Bo" || own == "" || own == "Cy") << own;
  }
  MultiPlayerGame::setAIData();
  EXPECT_EQ(MultiPlayerGame::TempNamesList[0], (AIPlayerData{"Bea", "BB", true}));
  // A rival country without data still takes its place as a rival, under the fallback name. With
  // only two rival codes, the next entry is already a random one.
  EXPECT_EQ(MultiPlayerGame::TempNamesList[1], (AIPlayerData{"bot", "ZZ", true}));
  EXPECT_FALSE(MultiPlayerGame::TempNamesList[2].isRival);

  // An unknown code also clears the earlier choice; the data for AA does not stay selected.
  rivals->SetRivalCountry("XX");
  EXPECT_FALSE(rivals->countryData);
  // Gone with its scene: the roster no longer sees rivals.
  ASSERT_TRUE(world.Load(R"({"objects": []})", "Empty"));
  // The static pointer is reset when the controller goes, so code using it has to expect null
  // between scenes.
  EXPECT_EQ(RivalsCountryController::Instance, nullptr);
}

TEST_F(Roster, TheControllerTakesTheProfilesCountryAndNameFromTheStore) {
  EXPECT_EQ(MultiPlayerGame::getPlayerName(), "");  // no store yet
  // The template can only be loaded once the types it names are registered.
  RegisterProfileTypes();
  RegisterUiTypes();  // the store's template carries its save-failure dialog
  Assets::RegisterLoader<Sprite>([](const std::string& name, std::string&) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    return sprite;
  });
  std::string error;
  auto store = Template::Load("PlayerDataController", error);
  ASSERT_TRUE(store) << error;
  SceneObject::Instantiate(*store);
  ASSERT_NE(PlayerDataController::Instance, nullptr);
  // Set before the rivals are loaded, because the controller reads the country on its own; nothing
  // in this test calls SetRivalCountry.
  PlayerDataController::Instance->playerData.countryCode = "PK";
  PlayerDataController::Instance->playerData.playerName = "Ann";
  RivalsCountryController* rivals = LoadRivals();  // the store survives the scene change
  // The frame gives the controller its chance to take over the profile's country before the
  // checks.
  world.Step();
  ASSERT_TRUE(rivals->countryData);
  EXPECT_EQ(rivals->countryData->countryCode, "PK");
  EXPECT_EQ(rivals->countryData->rivalsCountryCodes, (std::vector<std::string>{"IN", "TR", "GB"}));
  EXPECT_EQ(MultiPlayerGame::getPlayerName(), "Ann");
}

TEST_F(Roster, ColoursByIndex) {
  // Indexes 0 to 7 have colours of their own; 8 and -1 show that values outside on either side
  // give black.
  const std::pair<int, Color> cases[] = {{0, Color::red()},   {1, Color::green()},   {2, Color::blue()},
                                         {3, Color::yellow()}, {4, Color::cyan()},   {5, Color::grey()},
                                         {6, Color::magenta()}, {7, Color::white()}, {8, Color::black()},
                                         {-1, Color::black()}};
  for (auto& [index, colour] : cases) EXPECT_EQ(MultiPlayerGame::GetColor(index), colour) << index;
}

TEST_F(Roster, InternetConnectionFollowsTheReachabilityState) {
  // A fixed answer in the settings is enough, with no web service registered yet.
  Settings::Set("network.reachability", "none");
  EXPECT_FALSE(MultiPlayerGame::IsInternetConnection());
  Settings::Set("network.reachability", "");
  HttpStandIn server;
  Settings::Set("network.probeAddress", server.address());
  RegisterWebServices(world.engine());
  // Waits for a check of the probe address, so the next line reads its result and not the state
  // from before the first check.
  world.engine().GetService<WebService>()->reachability().Refresh(5);
  EXPECT_TRUE(MultiPlayerGame::IsInternetConnection());
}

}  // namespace
}  // namespace wv::test
