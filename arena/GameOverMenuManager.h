#pragma once
// The results screen of a level. When it opens it pays the attempt (gold,
// cash, experience), records the stars against the level played, unlocks the
// next level after a win of the highest unlocked one, offers a paid skip
// after a loss, asks for a rating every third level, flags a rank-up for the
// main menu and saves the profile; its buttons retry, go on to the next level
// or back to the garage. With an advert ready it first announces it for 1 s.
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "render/Sprite.h"

namespace wv {

class Image;
class SceneObject;
class Text;

class GameOverMenuManager : public Component {
 public:
  Ref<SceneObject> WinUI, FailUI;
  Ref<SceneObject> SkipUI;      // the confirmation of a skip for 500 gold
  Ref<SceneObject> skipButton;
  Ref<SceneObject> RateUsUI;
  int starsCount = 0;
  Ref<Text> goldReward, freeMode;  // both show the gold paid
  Ref<Text> cashReward, xpReward;  // the cash and experience paid
  std::string winOrLose;           // "Won" or "Lost"
  Ref<SceneObject> miniMap;
  std::vector<Ref<Image>> starsList;           // the star images, lit up to the stars earned
  std::vector<AssetRef<Sprite>> starsSpriteList;  // [unlit, lit]
  int lastLevel = 0;  // index of the level whose stars were recorded
  Ref<Text> bestTime;
  Ref<SceneObject> bestTimeObject;
  Ref<SceneObject> GameOverMenu;
  Ref<SceneObject> ViewAdvertisment;
  Ref<SceneObject> nextButton;  // hidden when there is no unlocked level after this one

  // What this opening paid (also read by the autopilot's report).
  int gold = 0, cash = 0, experience = 0, stars = 0;

  void OnEnable() override;

  void Retry();
  void NextLevel();
  void Continue();
  void skipButtonClick();
  void skipLevelNoClick();
  void skipLevelYesClick();
  void closeRateUs();
  void RateUSURL();
  void NeverShoRateUS();
  void ShowAd();
  void setStars();

  // Seconds as the pattern named by `format` ("#0:00.00" and the like); "error" otherwise.
  static std::string FloatToTime(float toConvert, const std::string& format);
  // Loads the arena of the profile's environment (1 to 3); false when there is none.
  static bool LoadEnvironmentScene();

 private:
  void showLoading();
};

}  // namespace wv
