// The name dialog (name, helmet, country), automatic country detection
// against a stand-in geolocation service, and the info dialog.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "core/Settings.h"
#include "menus/MessageDialogInfo.h"
#include "profile/MultiPlayerGame.h"
#include "profile/RivalsCountryController.h"
#include "support/HttpStandIn.h"
#include "ui/Dropdown.h"
#include "ui/InputField.h"
#include "ui/Toggle.h"
#include "ui/UiDriver.h"

namespace wv::test {
namespace {

const std::string kName = "Canvas/Dialogs/PlayerName/Box/";

// Points the country lookup at a local server and counts the requests it receives, so a test can
// prove that a lookup was made or that none was.
class NameAndCountry : public MenuScene {
 protected:
  // One stand-in for the suite: it outlives each test's engine, whose web
  // client may still hold a connection to it.
  static void SetUpTestSuite() { standIn = new HttpStandIn(); }
  static void TearDownTestSuite() {
    delete standIn;
    standIn = nullptr;
  }
  void SetUp() override {
    // The address is set and the count taken before the scene loads, so a request made during
    // loading would also count as belonging to this test.
    Settings::Set("geolocation.address", Value(server.address() + "/"));
    asked = server.received().size();
    MenuScene::SetUp();
  }
  void Open() {
    Click("Canvas/Header/Profile");
    ASSERT_TRUE(Shown("Canvas/Dialogs/PlayerName"));
  }
  void OkWhenShown() {
    // The extra 0.1 s steps past the moment the button appears, since a click on a hidden button
    // fails the test.
    Wait(2.1f);  // the OK button shows after 2 s
    Click(kName + "Ok");
  }
  // Runs the country detection through to its answer.
  void Detect() {
    // The count is taken before asking, so an earlier request cannot be mistaken for this one.
    // Once the request arrives, 30 more frames, half a second of game time, let the reply be
    // handled.
    size_t before = server.received().size();
    menu().SetCountryCode();
    ASSERT_TRUE(world.StepUntil([&] { return server.received().size() > before; }));
    world.Step(30);
  }
  static inline HttpStandIn* standIn = nullptr;
  // Bound when the fixture is constructed, which is after SetUpTestSuite has created the server.
  HttpStandIn& server = *standIn;
  size_t asked = 0;  // requests before this test
};

TEST_F(NameAndCountry, TheDialogShowsTheNameAndTakesATypedOne) {
  profile().playerName = "Player";
  // With automatic selection off, confirming the dialog must send no request. The request count is
  // compared further down.
  profile().autoSelectCountry = false;
  Open();
  EXPECT_EQ(Get<InputField>(kName + "Name")->text, "");  // the default name shows as empty
  EXPECT_FALSE(Shown(kName + "Ok"));
  // Waits of 1.9 s and then 0.2 s bracket the 2 s delay from both sides.
  Wait(1.9f);
  EXPECT_FALSE(Shown(kName + "Ok"));
  Wait(0.2f);
  ASSERT_TRUE(Shown(kName + "Ok"));

  // The click gives the field the focus, so that the typed text goes there.
  Click(kName + "Name");
  UiDriver::Type("Road Hog");
  Click(kName + "Ok");
  EXPECT_FALSE(menu().isSubMenuVisible);
  EXPECT_EQ(profile().playerName, "Road Hog");
  EXPECT_TRUE(profile().isPlayerNameSet);
  EXPECT_EQ(Saved().playerName, "Road Hog");
  // The header shows the name in capitals while the profile keeps it as typed.
  EXPECT_EQ(TextOf("Canvas/Header/Profile/Name"), "ROAD HOG");
  EXPECT_EQ(server.received().size(), asked);  // detection is off

  Open();
  EXPECT_EQ(Get<InputField>(kName + "Name")->text, "Road Hog");
}

TEST_F(NameAndCountry, AnEmptyNameComesFromTheRivalCountryOrTheRoster) {
  profile().autoSelectCountry = false;
  auto* rivals = RivalsCountryController::Instance;
  ASSERT_NE(rivals, nullptr);
  // With a rival country set, an empty name is replaced by one of that country's bot names. The
  // choice may vary, so the test checks membership in the list and not a fixed name.
  rivals->SetRivalCountry("DE");
  ASSERT_TRUE(rivals->countryData);
  std::vector<std::string> german = rivals->countryData->BotNames();
  Open();
  Get<InputField>(kName + "Name")->SetText("");
  OkWhenShown();
  EXPECT_NE(std::find(german.begin(), german.end(), *profile().playerName), german.end()) << *profile().playerName;

  rivals->SetRivalCountry("EW");  // no rival data for the world
  ASSERT_FALSE(rivals->countryData);
  Open();
  // Cleared again because the first round left a German name in the profile, which the dialog
  // would otherwise show and keep.
  Get<InputField>(kName + "Name")->SetText("");
  OkWhenShown();
  const auto& roster = MultiPlayerGame::AI_NamesList;
  EXPECT_NE(std::find(roster.begin(), roster.end(), *profile().playerName), roster.end()) << *profile().playerName;
  EXPECT_TRUE(world.log().Contains("Na " + *profile().playerName));
}

TEST_F(NameAndCountry, ChoosingANameDetectsTheCountryWhileItIsUnknown) {
  server.On("GET", "/json", {200, R"({"status":"success","countryCode":"FR"})"});
  profile().autoSelectCountry = true;
  // "EW" is the world entry and counts as unknown, which is what makes confirming the name start a
  // lookup.
  profile().countryCode = "EW";
  Open();
  ASSERT_TRUE(Get<Toggle>(kName + "AutoCountry/Box")->isOn);
  OkWhenShown();
  EXPECT_TRUE(world.log().ContainsExact("Set country"));
  // The reply arrives some frames after the click, so the world is stepped until the code changes.
  // The save, the header flag and the rival data are then expected to have followed.
  ASSERT_TRUE(world.StepUntil([&] { return profile().countryCode == "FR"; }));
  EXPECT_EQ(Saved().countryCode, "FR");
  EXPECT_TRUE(world.log().ContainsExact("CountryCode: FR"));
  EXPECT_EQ(SpriteOf("Canvas/Header/Profile/Flag"), "flags/fr");
  ASSERT_TRUE(RivalsCountryController::Instance->countryData);
  EXPECT_EQ(RivalsCountryController::Instance->countryData->countryCode, "FR");

  // Known now: a new name asks nothing; the toggle off asks nothing either.
  asked = server.received().size();
  Open();
  OkWhenShown();
  // The country is made unknown again, so that the toggle alone accounts for the silence in this
  // last part.
  profile().countryCode = "EW";
  Open();
  Click(kName + "AutoCountry/Box");
  EXPECT_FALSE(profile().autoSelectCountry);
  OkWhenShown();
  // Gives an unwanted request half a second of frames to show up before the counts are compared.
  world.Step(30);
  EXPECT_EQ(server.received().size(), asked);
}

TEST_F(NameAndCountry, AnUnusableAnswerOrNoNetworkKeepsTheCountry) {
  // A code other than the default makes it visible if an unusable reply overwrites or resets it.
  profile().countryCode = "IT";
  struct Case {
    const char* what;
    HttpStandIn::Reply reply;
  };
  // The replies fail in three ways: valid JSON without a code, a body that is not JSON, and a code
  // that is present but empty.
  for (const Case& c : {Case{"no code", {200, R"({"status":"fail","message":"reserved range"})"}},
                        Case{"not JSON", {200, "<html>busy</html>", "text/html"}},
                        Case{"empty code", {200, R"({"countryCode":""})"}}}) {
    SCOPED_TRACE(c.what);
    server.On("GET", "/json", c.reply);
    Detect();
    EXPECT_EQ(profile().countryCode, "IT");
    EXPECT_FALSE(world.log().Contains("CountryCode: "));
  }
  EXPECT_EQ(Saved().countryCode, "EW");  // nothing was saved

  // Changed after the scene has loaded and still effective, so the address is looked up when the
  // request is made.
  Settings::Set("geolocation.address", Value(HttpStandIn::ClosedAddress()));
  menu().SetCountryCode();
  ASSERT_TRUE(world.StepUntil([&] { return world.log().ContainsExact("You must be connected to internet"); }));
  EXPECT_EQ(profile().countryCode, "IT");
}

TEST_F(NameAndCountry, PickingACountryOrHelmetChangesTheProfileAndTheHeader) {
  // An absent code, not just "EW", must also fall back to the world entry and its flag.
  profile().countryCode.reset();
  Open();
  Dropdown* countries = Get<Dropdown>(kName + "Countries");
  ASSERT_EQ(countries->options.size(), 250u);
  EXPECT_EQ(countries->options[countries->value].text, " World");  // no code: the world entry
  EXPECT_TRUE(world.log().ContainsExact("Country Code "));
  EXPECT_EQ(SpriteOf(kName + "FlagPicture"), "flags/ew");
  // The row is found by its text, so the test does not depend on the order of countries. The texts
  // begin with a space, and -1 means no match.
  int japan = -1;
  for (size_t i = 0; i < countries->options.size(); ++i)
    if (countries->options[i].text == " Japan") japan = static_cast<int>(i);
  ASSERT_GE(japan, 0);
  countries->SetValue(japan);  // as choosing the row does
  EXPECT_EQ(profile().countryCode, "JP");
  EXPECT_EQ(SpriteOf(kName + "FlagPicture"), "flags/jp");
  EXPECT_EQ(SpriteOf("Canvas/Header/Profile/Flag"), "flags/jp");

  Dropdown* helmets = Get<Dropdown>(kName + "Avatars");
  ASSERT_EQ(helmets->options.size(), 8u);
  helmets->SetValue(5);
  EXPECT_EQ(profile().playerAwatarId, 5);
  EXPECT_EQ(SpriteOf(kName + "AvatarPicture"), "avatars/avatar5");
  EXPECT_EQ(SpriteOf("Canvas/Header/Profile/Avatar/Picture"), "avatars/avatar5");

  Click(kName + "Close");
  Open();  // filled once, shown again with the profile's choices
  // Still 250 rows, so opening the dialog again did not append the countries a second time.
  EXPECT_EQ(countries->options.size(), 250u);
  EXPECT_EQ(countries->value, japan);
  EXPECT_EQ(helmets->value, 5);
}

TEST_F(NameAndCountry, TheInfoDialogShowsItsMessageAndItsCloseButtonAfterTenSeconds) {
  MessageDialogInfo* info = Get<MessageDialogInfo>("Canvas/Dialogs/Info");
  // The second argument decides the button: false holds it back for ten seconds, true shows it at
  // once. Waits of 9.9 s and 0.2 s check either side of that delay.
  info->ShowMessage("Room is full", false);
  EXPECT_TRUE(Shown("Canvas/Dialogs/Info"));
  EXPECT_EQ(TextOf("Canvas/Dialogs/Info/Box/Message"), "Room is full");
  EXPECT_FALSE(Shown("Canvas/Dialogs/Info/Box/Ok"));
  Wait(9.9f);
  EXPECT_FALSE(Shown("Canvas/Dialogs/Info/Box/Ok"));
  Wait(0.2f);
  EXPECT_TRUE(Shown("Canvas/Dialogs/Info/Box/Ok"));
  Click("Canvas/Dialogs/Info/Box/Ok");
  EXPECT_FALSE(menu().isSubMenuVisible);

  // The button was hidden again by closing the dialog, so seeing it here without a wait is the
  // effect of the second argument.
  info->ShowMessage("Connected", true);
  EXPECT_TRUE(Shown("Canvas/Dialogs/Info/Box/Ok"));
}

}  // namespace
}  // namespace wv::test
