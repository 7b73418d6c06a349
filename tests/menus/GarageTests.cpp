// The garage on the real menu scene: browsing with its wrap, rate limit and
// drive-away, the upgrade figures and bars, and purchases at exact prices.
#include <gtest/gtest.h>

#include <fstream>

#include "MenuFixture.h"
#include "core/Text.h"
#include "menus/VehicleMenuManager.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileRecords.h"
#include "profile/SaveFailureDialog.h"
#include "ui/Image.h"
#include "ui/UiDriver.h"

namespace wv::test {
namespace {

// Both prefixes end in a slash so that widget names can be appended directly.
const std::string kGarage = "Canvas/Panels/Garage/", kDialogs = "Canvas/Dialogs/";

class Garage : public MenuScene {
 protected:
  // Reaches the garage through the main menu's Play button, so the main menu must be showing, as
  // it is after SetUp or Reenter. The car is selected first because the garage opens on the
  // profile's selection. The cached garage pointer belongs to the loaded scene, so call Open again
  // after a Reenter.
  void Open(int car = 1) {
    profile().CurrentSelectedVehicle = car;
    Click("Canvas/Panels/MainMenu/Play");
    ASSERT_TRUE(Shown("Canvas/Panels/Garage"));
    garage_ = Get<VehicleMenuManager>("Canvas/Panels/Garage");
  }
  VehicleMenuManager& garage() { return *garage_; }
  // Dereferences the record without a check, so use it only for ids that the profile has a record
  // for.
  PlayerCar& car(int id) { return *CarRecord(profile(), id); }
  // Car ids start at 1 and the model list at 0, so car 1 is entry 0.
  SceneObject* model(int id) { return garage_->GarageCars.at(static_cast<size_t>(id - 1)).get(); }
  bool ModelShown(int id) { return model(id)->activeInHierarchy(); }
  float Fill(const std::string& bar) { return Get<Image>(kGarage + "Ratings/" + bar)->fillAmount; }
  VehicleMenuManager* garage_ = nullptr;
};

TEST_F(Garage, BrowsingWrapsAroundAndTakesOnePressPerOneAndAHalfSeconds) {
  Open(5);
  EXPECT_TRUE(ModelShown(5));
  Click(kGarage + "Next");
  EXPECT_EQ(profile().CurrentSelectedVehicle, 1);  // 5 wraps to 1
  EXPECT_EQ(garage().previousCar, 5);
  // At 1.0 s both presses fall inside the 1.5 s limit. The press 0.6 s later comes 1.6 s after the
  // accepted one and counts, which also shows that ignored presses do not restart the limit.
  Wait(1.0f);
  Click(kGarage + "Next");  // too soon: ignored
  Click(kGarage + "Previous");
  EXPECT_EQ(profile().CurrentSelectedVehicle, 1);
  Wait(0.6f);
  Click(kGarage + "Previous");  // 1 wraps to 5
  EXPECT_EQ(profile().CurrentSelectedVehicle, 5);
  Wait(1.6f);
  Click(kGarage + "Previous");
  EXPECT_EQ(profile().CurrentSelectedVehicle, 4);
  // Open and the browsing changed the selection in memory, while the save file still holds car 1.
  EXPECT_EQ(Saved().CurrentSelectedVehicle, 1);  // browsing alone saves nothing
}

TEST_F(Garage, TheOutgoingCarDrivesToTheTargetThenParksHiddenAndTheNextOneShows) {
  Open(1);
  Vector3 target = garage().target->position();
  Click(kGarage + "Next");
  ASSERT_TRUE(garage().move);
  EXPECT_TRUE(ModelShown(1));
  EXPECT_FALSE(ModelShown(2));  // the next car waits for the road to clear
  float before = Vector3::Distance(model(1)->transform()->position(), target);
  // Three frames at 60 per second are 0.05 s, so the distance to the target must shrink by speed
  // times 0.05.
  world.Step(3);
  float after = Vector3::Distance(model(1)->transform()->position(), target);
  EXPECT_NEAR(before - after, garage().speed * 3 / 60.0f, 0.01f);  // a straight line at `speed`
  // Two seconds is long enough for the car to arrive, after which the move flag drops and the
  // reset flag is set.
  Wait(2.0f);
  EXPECT_FALSE(garage().move);
  EXPECT_TRUE(garage().isReset);
  EXPECT_FALSE(ModelShown(1));
  Vector3 parked = model(1)->transform()->position();
  EXPECT_EQ(parked, VehicleMenuManager::kParkingPosition);
  EXPECT_TRUE(ModelShown(2));

  // Leaving the garage hides the shown car at the target.
  Back();
  EXPECT_FALSE(ModelShown(2));
  EXPECT_EQ(model(2)->transform()->position(), target);
}

TEST_F(Garage, FiveUpgradesCompoundTenPercentAndFillTheBars) {
  // Round figures make the compounding easy to follow: 100, 110, 121, 133.1, 146.41, 161.051. The
  // cash covers ten upgrades at 500, so the five-level cap ends the loop's purchases and not the
  // balance.
  car(1).Speed = 100;
  car(1).Acceleration = 20;
  car(1).UpgradeLevel = 0;
  car(1).UpgradePrice = 500;
  profile().PlayerCash = 5000;
  Open(1);
  // The speed bar is full at 220. Value shows the present figure and Preview the figure after one
  // more upgrade, here 100 and 110.
  EXPECT_FLOAT_EQ(Fill("Speed/Value"), 100.0f / 220);
  EXPECT_FLOAT_EQ(Fill("Speed/Preview"), 110.0f / 220);
  const float speeds[] = {110, 121, 133.1f, 146.41f, 161.051f};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(Shown(kGarage + "Upgrade"));
    Click(kGarage + "Upgrade");
    ASSERT_TRUE(Shown(kDialogs + "CarUpgrade"));
    // The price stays at 500 for all five rounds, so the cash falls in equal steps from 5000 to
    // 2500.
    EXPECT_EQ(TextOf(kDialogs + "CarUpgrade/Box/Amount"), "500");
    Click(kDialogs + "CarUpgrade/Box/Confirm");
    EXPECT_FALSE(menu().isSubMenuVisible);
    EXPECT_FLOAT_EQ(car(1).Speed, speeds[i]);
    EXPECT_EQ(car(1).UpgradeLevel, i + 1);
    EXPECT_EQ(profile().PlayerCash, 5000 - 500 * (i + 1));
  }
  EXPECT_TRUE(car(1).isFullyUpgraded);
  // Acceleration compounds like speed: 20 times 1.1 to the fifth power is 32.2102. Its bar is full
  // at 50.
  EXPECT_FLOAT_EQ(car(1).Acceleration, 32.2102f);
  EXPECT_FLOAT_EQ(Fill("Speed/Value"), 161.051f / 220);
  // Preview still adds ten percent to a fully upgraded car: 161.051 times 1.1 is 177.1561.
  EXPECT_FLOAT_EQ(Fill("Speed/Preview"), 177.1561f / 220);
  EXPECT_FLOAT_EQ(Fill("Acceleration/Value"), 32.2102f / 50);
  EXPECT_FALSE(Shown(kGarage + "Upgrade"));
  EXPECT_TRUE(Shown(kGarage + "FullyUpgraded"));
  EXPECT_EQ(TextOf("Canvas/Header/Cash/Amount"), "2500");
  PlayerDataSerializeable saved = Saved();  // each purchase is saved at once
  EXPECT_EQ(saved.PlayerCash, 2500);
  EXPECT_FLOAT_EQ((*saved.CarsList)[0]->Speed, 161.051f);
  EXPECT_TRUE((*saved.CarsList)[0]->isFullyUpgraded);
  // The latest event is the last purchase, and its car id is sent as a JSON string, not a number.
  EXPECT_EQ(Events().back(), R"(Upgrade {"CarId":"1"})");
}

TEST_F(Garage, PurchasesAtTheExactPriceLeaveNothingAndOneShortOpensTheShortfall) {
  car(1).UpgradePrice = 700;
  car(2).isLocked = true;
  car(2).UnlockPrice = 1500;
  struct Case {
    const char* what;
    int balance;
    bool bought;
  };
  // The short balance goes first, so a failed purchase leaves the state that the exact purchase
  // then starts from. Upgrades are paid in cash, the unlocks below in gold.
  for (Case c : {Case{"upgrade, one short", 699, false}, Case{"upgrade, exact", 700, true}}) {
    SCOPED_TRACE(c.what);
    profile().PlayerCash = c.balance;
    car(1).UpgradeLevel = 0;
    // Reentering brings the main menu back for Open. The balances and car records set above live
    // in the profile, which outlasts the scene load.
    Reenter();
    Open(1);
    Click(kGarage + "Upgrade");
    if (c.bought) {
      Click(kDialogs + "CarUpgrade/Box/Confirm");
      EXPECT_EQ(profile().PlayerCash, 0);
      EXPECT_EQ(car(1).UpgradeLevel, 1);
      EXPECT_EQ(Saved().PlayerCash, 0);
    } else {
      ASSERT_TRUE(Shown(kDialogs + "OutOfCash"));
      // Need is the shortfall and not the price: 700 - 699 = 1. Have is the whole balance.
      EXPECT_EQ(TextOf(kDialogs + "OutOfCash/Box/Need"), "1");
      EXPECT_EQ(TextOf(kDialogs + "OutOfCash/Box/Have"), "699");
      EXPECT_EQ(TextOf(kDialogs + "OutOfCash/Box/Currency"), "CASH");
      Click(kDialogs + "OutOfCash/Box/Ok");
      EXPECT_EQ(profile().PlayerCash, 699);
      EXPECT_EQ(car(1).UpgradeLevel, 0);
    }
  }
  for (Case c : {Case{"unlock, one short", 1499, false}, Case{"unlock, exact", 1500, true}}) {
    SCOPED_TRACE(c.what);
    profile().PlayerGold = c.balance;
    Reenter();
    Open(2);
    EXPECT_TRUE(Shown(kGarage + "CarLock"));
    EXPECT_EQ(TextOf(kGarage + "Buy/Price"), "1500");
    Click(kGarage + "Play");  // a locked car offers its unlock instead of the modes
    EXPECT_FALSE(Shown("Canvas/Panels/Modes"));
    if (c.bought) {
      // With enough gold, Play opens the unlock dialog. One short, the same click leads to the
      // shortfall dialog in the other branch.
      ASSERT_TRUE(Shown(kDialogs + "CarUnlock"));
      EXPECT_EQ(TextOf(kDialogs + "CarUnlock/Box/Amount"), "1500");
      Click(kDialogs + "CarUnlock/Box/Confirm");
      EXPECT_EQ(profile().PlayerGold, 0);
      EXPECT_FALSE(car(2).isLocked);
      EXPECT_FALSE((*Saved().CarsList)[1]->isLocked);  // saved at once
      EXPECT_FALSE(Shown(kGarage + "CarLock"));
      EXPECT_TRUE(Shown(kGarage + "Upgrade"));
      EXPECT_EQ(TextOf("Canvas/Header/Gold/Amount"), "0");
      // The same button now goes on to the modes, since the car is no longer locked.
      Click(kGarage + "Play");
      EXPECT_TRUE(Shown("Canvas/Panels/Modes"));
    } else {
      ASSERT_TRUE(Shown(kDialogs + "OutOfCash"));
      EXPECT_EQ(TextOf(kDialogs + "OutOfCash/Box/Need"), "1");
      EXPECT_EQ(TextOf(kDialogs + "OutOfCash/Box/Have"), "1499");
      EXPECT_EQ(TextOf(kDialogs + "OutOfCash/Box/Currency"), "GOLD");
      EXPECT_TRUE(car(2).isLocked);
    }
  }
  std::vector<std::string> events = Events();
  // The log covers both rounds, so a count of one shows that the round which fell short sent no
  // Unlock event. In the same way, Play sends VehicleMenuPlay only when it leads on to the modes.
  EXPECT_EQ(std::count(events.begin(), events.end(), R"(Unlock {"CarId":"2"})"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "VehicleMenuPlay {}"), 1);
}

TEST_F(Garage, AnUnlockThatCannotBeSavedTakesNoGoldAndSaysWhy) {
  car(2).isLocked = true;
  car(2).UnlockPrice = 1500;
  profile().PlayerGold = 2000;
  Reenter();
  Open(2);
  Click(kGarage + "Play");
  ASSERT_TRUE(Shown(kDialogs + "CarUnlock"));
  // The stored gold is read here instead of being taken as 2000, because the balance above was set
  // in memory.
  const int32_t savedGold = Saved().PlayerGold;
  // From here on saving fails: the data folder's save file sits under a plain file.
  std::ofstream(world.dataDir() + "/blocker") << "x";
  // A path that goes through a plain file cannot be opened, and the system reports "Not a
  // directory". The dialog's message is checked for that text below.
  PlayerDataController::Instance->fileName = "/blocker/GameState.Gd";
  Click(kDialogs + "CarUnlock/Box/Confirm");
  EXPECT_EQ(profile().PlayerGold, 2000);
  EXPECT_TRUE(car(2).isLocked);
  // Saved() builds its path from the same field, so the real name must be back before the stored
  // profile is read.
  PlayerDataController::Instance->fileName = "/GameState.Gd";
  EXPECT_EQ(Saved().PlayerGold, savedGold);
  EXPECT_TRUE((*Saved().CarsList)[1]->isLocked);
  EXPECT_TRUE(Shown(kGarage + "CarLock"));
  SaveFailureDialog* dialog = PlayerDataController::Instance->saveFailureDialog.get();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isShowing());
  EXPECT_NE(dialog->message().find("Not a directory"), std::string::npos) << dialog->message();
  std::vector<std::string> events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), R"(Unlock {"CarId":"2"})"), 0) << "nothing was bought";
}

TEST_F(Garage, TheButtonsFollowTheSelectedCarsState) {
  struct Case {
    bool locked, full;
    bool buy, upgrade, fullyUpgraded;
  };
  // Rows are locked, bought with upgrades left, and fully upgraded. One of the three controls is
  // expected in each, and the lock picture goes with the buy button.
  for (Case c : {Case{true, false, true, false, false}, Case{false, false, false, true, false},
                 Case{false, true, false, false, true}}) {
    car(3).isLocked = c.locked;
    car(3).isFullyUpgraded = c.full;
    car(3).UnlockPrice = 4000;
    car(3).UpgradePrice = 2000;
    Reenter();
    Open(3);
    SCOPED_TRACE(std::to_string(c.locked) + std::to_string(c.full));
    EXPECT_EQ(Shown(kGarage + "Buy"), c.buy);
    EXPECT_EQ(Shown(kGarage + "CarLock"), c.buy);
    EXPECT_EQ(Shown(kGarage + "Upgrade"), c.upgrade);
    EXPECT_EQ(Shown(kGarage + "FullyUpgraded"), c.fullyUpgraded);
    // TextOf reads hidden widgets too, so both prices are checked whichever button is showing.
    EXPECT_EQ(TextOf(kGarage + "Buy/Price"), "4000");
    EXPECT_EQ(TextOf(kGarage + "Upgrade/Price"), "2000");
  }
}

TEST_F(Garage, AProfileWithFewerCarsThanModelsIsShownWithoutTouchingMissingRecords) {
  // The list is copied before Clear, so that the first record can be added back on its own.
  auto cars = *profile().CarsList;
  profile().CarsList->Clear();
  profile().CarsList->Add(cars[0]);
  profile().CurrentSelectedVehicle = 1;
  Open(1);
  Click(kGarage + "Next");  // car 2 has no record
  EXPECT_EQ(profile().CurrentSelectedVehicle, 2);
  // Click fails the test if the button cannot be pressed, so both presses reach the garage.
  // Without a record for car 2 they must open no dialog and leave the panel as it is.
  Click(kGarage + "Play");
  Click(kGarage + "Upgrade");
  EXPECT_FALSE(menu().isSubMenuVisible);
  EXPECT_TRUE(Shown("Canvas/Panels/Garage"));
}

}  // namespace
}  // namespace wv::test
