// The settings dialog and the reward dialogs on the real menu scene.
#include <gtest/gtest.h>

#include <fstream>

#include "MenuFixture.h"
#include "audio/SoundMixer.h"
#include "core/Time.h"
#include "input/DrivingControls.h"
#include "input/Input.h"
#include "menus/SettingMenuManger.h"
#include "profile/PlayerDataController.h"
#include "profile/SaveFailureDialog.h"
#include "render/GraphicsQuality.h"
#include "ui/Slider.h"
#include "ui/Toggle.h"
#include "ui/UiDriver.h"

namespace wv::test {
namespace {

const std::string kSettings = "Canvas/Dialogs/Settings/Box/", kDialogs = "Canvas/Dialogs/";

class Settings : public MenuScene {
 protected:
  void Open() {
    Click("Canvas/Panels/MainMenu/Settings");
    // Proves that the dialog is up before a test reaches for its controls. A failure here ends
    // Open, not the calling test.
    ASSERT_TRUE(Shown("Canvas/Dialogs/Settings"));
  }
};

TEST_F(Settings, EachSteeringChoiceIsAppliedShownSavedAndReported) {
  Open();
  struct Case {
    const char* card;
    MobileController controller;
    const char* type;
  };
  // The card's name and the reported type differ for the wheel, which is sent as "Steering".
  // Buttons comes last on purpose for the check after the loop, which expects choice 0 to be still
  // in force.
  const Case cases[] = {{"Tilt", MobileController::Gyro, "Tilt"},
                        {"Wheel", MobileController::SteeringWheel, "Steering"},
                        {"Buttons", MobileController::TouchScreen, "Buttons"}};
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.card);
    Click(kSettings + c.card);
    int index = static_cast<int>(c.controller);
    EXPECT_EQ(DrivingControls::mobileController, c.controller);
    EXPECT_EQ(profile().SelectedControl, index);
    EXPECT_EQ(Saved().SelectedControl, index);
    for (const char* card : {"Buttons", "Tilt", "Wheel"}) {
      // The cards are plain character pointers. Wrapping one side in std::string compares their
      // text instead of their addresses.
      std::string lower = card == std::string("Buttons") ? "buttons" : card == std::string("Tilt") ? "tilt" : "wheel";
      bool chosen = card == std::string(c.card);
      // All three cards are checked after each click. After Tilt, ctrl_tilt_1 must show beside
      // ctrl_buttons_0 and ctrl_wheel_0, so the previous choice has to lose its highlight.
      EXPECT_EQ(SpriteOf(kSettings + card), "ui/ctrl_" + lower + (chosen ? "_1" : "_0")) << card;
    }
    EXPECT_EQ(Events().back(), std::string(R"(ChangeController {"ControllerType":")") + c.type + "\"}");
  }
  // An index outside the choices must leave the setting as it is and send nothing, so the number
  // of events is compared before and after.
  size_t sent = Events().size();
  Get<SettingMenuManger>("Canvas/Dialogs/Settings")->ChangeController(3);  // not a choice
  EXPECT_EQ(profile().SelectedControl, 0);
  EXPECT_EQ(DrivingControls::mobileController, MobileController::TouchScreen);
  EXPECT_EQ(Events().size(), sent);
}

TEST_F(Settings, SoundOffSilencesAtOnceAndStaysOffOnTheNextEntry) {
  Open();
  ASSERT_TRUE(Get<Toggle>(kSettings + "Sound/Box")->isOn);
  Click(kSettings + "Sound/Box");
  EXPECT_EQ(SoundMixer::volume(), 0.0f);
  EXPECT_FALSE(profile().isSoundOn);
  EXPECT_FALSE(Saved().isSoundOn);
  // The mixer still holds 0 from the click. Raising it first means that the 0 after Reenter has to
  // come from the saved choice.
  SoundMixer::SetVolume(1);  // as a new run starts
  Reenter();
  EXPECT_EQ(SoundMixer::volume(), 0.0f);
  Open();
  EXPECT_FALSE(Get<Toggle>(kSettings + "Sound/Box")->isOn);
  Click(kSettings + "Sound/Box");
  EXPECT_EQ(SoundMixer::volume(), 1.0f);
  EXPECT_TRUE(Saved().isSoundOn);
}

TEST_F(Settings, HighQualityAppliesAfterATenthOfARealSecondEvenWithTimeStopped) {
  Open();
  // At scale 0 game time stands still, so a delay counted in game time would never end.
  Time::SetTimeScale(0);
  Click(kSettings + "Quality/Box");
  EXPECT_TRUE(Shown(kSettings + "Applying"));
  EXPECT_FALSE(Saved().isHighQuality);
  // Four frames fall short of the delay and eight go past it, which brackets the tenth of a second
  // without tying the test to an exact frame.
  world.Step(4);
  EXPECT_TRUE(Shown(kSettings + "Applying"));  // not yet
  world.Step(4);
  EXPECT_FALSE(Shown(kSettings + "Applying"));
  EXPECT_EQ(GraphicsQuality::level(), 5);
  EXPECT_TRUE(profile().isHighQuality);
  EXPECT_TRUE(Saved().isHighQuality);
  Click(kSettings + "Quality/Box");
  world.Step(8);
  EXPECT_EQ(GraphicsQuality::level(), 0);
  EXPECT_FALSE(Saved().isHighQuality);
  // The time scale is shared by the whole process and would otherwise stay at 0 for whatever runs
  // next.
  Time::SetTimeScale(1);
}

TEST_F(Settings, SensitivityShowsAtLeastPointThreeAndStoresWhatTheSliderSets) {
  profile().SensivityValue = 0.1f;
  Open();
  Slider* slider = Get<Slider>(kSettings + "Sensitivity/Slider");
  // A stored 0.1 is below the slider's lowest value, so both the slider and the controls use 0.3
  // while the profile keeps 0.1.
  EXPECT_FLOAT_EQ(slider->value, 0.3f);
  EXPECT_FLOAT_EQ(DrivingControls::sensitivity, 0.3f);
  EXPECT_FLOAT_EQ(profile().SensivityValue, 0.1f);  // showing it stores nothing

  // Press at the far end of the track: the slider's maximum.
  Vector2 centre;
  ASSERT_TRUE(UiDriver::CenterOf(kSettings + "Sensitivity/Slider", centre));
  const Rect& r = Get<Slider>(kSettings + "Sensitivity/Slider")->screenRect();
  // One pixel inside the right edge, so that the press still lands on the slider.
  UiDriver::ClickAt({r.xMax() - 1, centre.y});
  EXPECT_FLOAT_EQ(slider->value, 2.0f);
  EXPECT_FLOAT_EQ(profile().SensivityValue, 2.0f);
  EXPECT_FLOAT_EQ(DrivingControls::sensitivity, 2.0f);
  EXPECT_FLOAT_EQ(Saved().SensivityValue, 0.1f);  // kept for the next save

  // A value within the range is taken over unchanged when the dialog opens again. The slider
  // pointer from above is used once more, as closing hides the dialog and does not destroy it.
  profile().SensivityValue = 1.25f;
  Click(kSettings + "Close");
  Open();
  EXPECT_FLOAT_EQ(slider->value, 1.25f);
  EXPECT_FLOAT_EQ(DrivingControls::sensitivity, 1.25f);
}

TEST_F(Settings, TheCongratulationsRewardIsPaidOnCollectAndSaved) {
  int gold = profile().PlayerGold;
  menu().showSubMenu(SubMenuNames::CONGRATS_POPUP);  // as the ad manager does after a video
  EXPECT_EQ(TextOf(kDialogs + "Congrats/Box/Amount"), "50");
  EXPECT_EQ(profile().PlayerGold, gold);  // nothing until it is collected
  Click(kDialogs + "Congrats/Box/Collect");
  EXPECT_FALSE(menu().isSubMenuVisible);
  EXPECT_EQ(profile().PlayerGold, gold + 50);
  EXPECT_EQ(Saved().PlayerGold, gold + 50);
  EXPECT_EQ(TextOf("Canvas/Header/Gold/Amount"), std::to_string(gold + 50));
}

// Saving into a folder that is a file fails every time from here on.
void BreakSaving(TestWorld& world) {
  // The blocker is an ordinary file, so no path can lead through it as a folder. The stream is a
  // temporary and is closed at once, leaving the file in place before the save name points below
  // it.
  std::ofstream(world.dataDir() + "/blocker") << "x";
  PlayerDataController::Instance->fileName = "/blocker/GameState.Gd";
}

TEST_F(Settings, ASoundChoiceThatCannotBeSavedIsNotMadeAndTheDialogSaysWhy) {
  Open();
  // Done after the dialog is open, so that the toggle's save is the one that fails.
  BreakSaving(world);
  Click(kSettings + "Sound/Box");
  EXPECT_TRUE(Get<Toggle>(kSettings + "Sound/Box")->isOn) << "the switch goes back";
  EXPECT_EQ(SoundMixer::volume(), 1.0f);
  EXPECT_TRUE(profile().isSoundOn);
  SaveFailureDialog* dialog = PlayerDataController::Instance->saveFailureDialog.get();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isShowing());
  // The message must carry the system's own reason, which for a path through a file is "Not a
  // directory".
  EXPECT_NE(dialog->message().find("Not a directory"), std::string::npos) << dialog->message();
}

TEST_F(Settings, ARewardThatCannotBeSavedIsNotPaid) {
  int gold = profile().PlayerGold;
  // Taken before saving is broken, as Saved() is compared with it once the name has been put back.
  const int32_t savedGold = Saved().PlayerGold;
  menu().showSubMenu(SubMenuNames::CONGRATS_POPUP);
  BreakSaving(world);
  Click(kDialogs + "Congrats/Box/Collect");
  EXPECT_EQ(profile().PlayerGold, gold);
  // The real file name returns so that the untouched save can be read. The failed attempt must not
  // have changed the gold in it.
  PlayerDataController::Instance->fileName = "/GameState.Gd";
  EXPECT_EQ(Saved().PlayerGold, savedGold);
  EXPECT_TRUE(PlayerDataController::Instance->saveFailureDialog->isShowing());
  EXPECT_EQ(world.engine().exitCode(), 1) << "a headless run ends failed";
}

}  // namespace
}  // namespace wv::test
