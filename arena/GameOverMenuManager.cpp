/*
 * Settles a finished level and runs the results screen. OnEnable draws the rewards, fills in the
 * texts, and then applies stars, unlock and pay-out to the profile in one transaction; which
 * buttons show is decided from the profile as it stands after that. The result, the mode and the
 * level number are read from MConstants, so they must be final before this object is activated,
 * and each activation pays anew. Retry, NextLevel and a paid skip all end in LoadEnvironmentScene,
 * while Continue loads the menu scene.
 */
#include "arena/GameOverMenuManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/AdsManager.h"
#include "ads/AnalyticsReporter.h"
#include "arena/HudMenuManager.h"
#include "arena/Timer.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "math/Random.h"
#include "menus/MainMenuManager.h"
#include "profile/ProfileRecords.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileTransaction.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace wv {

namespace {

void Show(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* obj = o.get()) obj->SetActive(on);
}
void Say(const Ref<Text>& t, const std::string& s) {
  if (Text* text = t.get()) text->SetText(s);
}
// One constant serves both the test that offers the skip and the charge in skipLevelYesClick, so
// the two can't drift apart.
constexpr int kSkipPrice = 500;

}  // namespace

void GameOverMenuManager::OnEnable() {
  starsCount = 0;
  AdsManager* ads = AdsManager::instance;
  if (ads && ads->isGamePlayAdReadyToShow()) {
    Show(ViewAdvertisment, true);
    Show(GameOverMenu, false);
    // The advert only delays the display: the rest of OnEnable still runs now, so the pay-out and
    // the save don't wait for ShowAd.
    Invoke("ShowAd", 1);
  } else {
    Show(GameOverMenu, true);
    Show(ViewAdvertisment, false);
  }
  cash = Random::Range(500, 1000);
  experience = Random::Range(200, 300);
  MConstants::isToShowModeAds = true;
  const bool won = MConstants::isPlayerWin;
  const bool free = MConstants::CurrentGameMode == MConstants::GAME_MODES::FREE;
  if (won) {
    Show(FailUI, false);
    Show(WinUI, true);
    gold = Random::Range(400, 500);
    winOrLose = "Won";
    Show(bestTimeObject, false);
  } else {
    Show(FailUI, true);
    Show(WinUI, false);
    winOrLose = "Lost";
    if (free) {
      HudMenuManager* hud = HudMenuManager::instance;
      // Free driving pays by kills, so three wrecks give 150 gold; without a HUD the count is
      // taken as 0.
      gold = (hud ? hud->TotalEnemiesKilled : 0) * 50;
      Show(bestTimeObject, true);
      if (Timer* timer = Timer::Instance) Say(bestTime, timer->getTime());
    } else {
      gold = 0;
      Show(bestTimeObject, false);
    }
  }
  // Stars reward a win; a lost attempt earns none.
  stars = won && Timer::Instance ? Timer::Instance->getStars() : 0;
  // The scene may give both the same text: the signed gold, like the cash and experience, is what stays.
  Say(freeMode, Str(gold));
  Say(goldReward, "+" + Str(gold));
  Say(cashReward, "+" + Str(cash));
  Say(xpReward, "+" + Str(experience));
  Show(miniMap, false);
  Show(skipButton, false);
  Show(RateUsUI, false);
  Show(SkipUI, false);
  setStars();

  const int level = MConstants::CurrentLevelNumber;
  PlayerDataController* store = PlayerDataController::Instance;
  if (!store) {
    Show(nextButton, false);
    return;
  }
  // Stars, the unlock and the pay-out are one change: applied only once it is saved.
  lastLevel = level - 1;
  // Set inside the change below but used only together with its result, so a save that failed
  // never leads to the rating question.
  bool askRating = false;
  const bool saved = ApplyAndSave([&](PlayerDataSerializeable& p) {
    // Stars go to the level that was played.
    if (p.StarsList && level >= 1 && level <= p.StarsList->Count()) {
      // Levels count from 1 and the list from 0, so level 4 is entry 3. The better result stays:
      // one star on a replay doesn't replace an earlier three.
      const size_t i = static_cast<size_t>(level - 1);
      if (p.StarsList->at(i) < stars) p.StarsList->Set(i, stars);
    }
    // Only a win of the newest unlocked level opens another. Winning level 5 with 5 unlocked gives
    // 6; replaying level 3 then changes nothing here, and the last level has no successor to open.
    if (p.LastUnlockedLevel == level && won && level < MConstants::MaxLevelNumbers) {
      p.LastUnlockedLevel += 1;
      p.currentSelectLevel += 1;
      // Tested after the increment: moving the selection from 5 to 6 asks for a rating, from 6 to
      // 7 doesn't.
      askRating = !p.isRateUSDone && p.currentSelectLevel % 3 == 0;
    }
    p.PlayerGold += gold;
    p.PlayerCash += cash;
    p.xpoints += experience;
  });
  // Read after the transaction, so once it is saved the button tests below see the new gold and
  // the new unlock.
  PlayerDataSerializeable& p = store->playerData;
  Invoke("setStars", 1);
  Show(RateUsUI, saved && askRating);
  // Gold paid a moment ago counts towards the price. The click tests the gold and the level again
  // before charging.
  Show(skipButton, p.PlayerGold >= kSkipPrice && !won && level == p.LastUnlockedLevel &&
                       level < MConstants::MaxLevelNumbers);
  // After a win of level 5 the unlock already stands at 6, so the button shows; if the save failed
  // it is still 5 and the button stays hidden.
  Show(nextButton, won && level < p.LastUnlockedLevel && level < MConstants::MaxLevelNumbers);
  // The threshold is exclusive: rank 3 needs more than 1500 points, and exactly 1500 raises no
  // flag.
  if (saved && p.Rank * 500 < p.xpoints) MainMenuManager::isRankUp = true;
  if (ads) ads->RemoveBanner();
  if (won) AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::LevelComplete(level, winOrLose));
}

void GameOverMenuManager::setStars() {
  // A list too short for a sprite yields null instead of an access past its end. With two stars
  // earned, images 0 and 1 get the lit sprite and the others the unlit one.
  std::shared_ptr<Sprite> unlit = starsSpriteList.size() > 0 ? starsSpriteList[0].shared() : nullptr;
  std::shared_ptr<Sprite> lit = starsSpriteList.size() > 1 ? starsSpriteList[1].shared() : nullptr;
  for (size_t i = 0; i < starsList.size(); ++i)
    if (Image* star = starsList[i].get()) star->SetSprite(static_cast<int>(i) < stars ? lit : unlit);
}

void GameOverMenuManager::ShowAd() {
  Show(ViewAdvertisment, false);
  // The menu comes back before the advert is requested, so the results appear even without an
  // AdsManager.
  Show(GameOverMenu, true);
  if (AdsManager* ads = AdsManager::instance) ads->ShowPlacementAd();
}

void GameOverMenuManager::showLoading() {
  if (HudMenuManager* hud = HudMenuManager::instance) Show(hud->loading, true);
}

bool GameOverMenuManager::LoadEnvironmentScene() {
  PlayerDataController* store = PlayerDataController::Instance;
  // Opened without the menus (a level started from the command line): the first arena.
  int env = store ? store->playerData.CurrentEnvironment : 1;
  const std::string* scene = env == 1 ? &MConstants::Env_1 : env == 2 ? &MConstants::Env_2 : env == 3 ? &MConstants::Env_3 : nullptr;
  if (!scene) return false;
  SceneManager::LoadScene(*scene);
  return true;
}

void GameOverMenuManager::Retry() {
  // Level numbers are used from 1 to MaxLevelNumbers; a 0 becomes 1 before it is reported and
  // played.
  MConstants::CurrentLevelNumber = std::clamp(MConstants::CurrentLevelNumber, 1, MConstants::MaxLevelNumbers);
  showLoading();
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::LevelStart(MConstants::CurrentLevelNumber, winOrLose));
  LoadEnvironmentScene();
}

void GameOverMenuManager::NextLevel() {
  PlayerDataController* store = PlayerDataController::Instance;
  // Without a profile the limit equals the current level, so the test below fails and the same
  // level is played again.
  int last = store ? store->playerData.LastUnlockedLevel : MConstants::CurrentLevelNumber;
  if (MConstants::CurrentLevelNumber < last && MConstants::CurrentLevelNumber < MConstants::MaxLevelNumbers) {
    MConstants::CurrentLevelNumber += 1;
    // The level selection opens on the level now played.
    if (store) store->playerData.currentSelectLevel = MConstants::CurrentLevelNumber;
  }
  // Retry does the rest for the new number: the loading panel, the level-start event and the scene
  // load.
  Retry();
}

void GameOverMenuManager::Continue() {
  showLoading();
  // A static flag, so it outlives the scene change that follows.
  MainMenuManager::isGoToGrage = true;
  SceneManager::LoadScene("UIScene");
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::GameOverExit());
}

void GameOverMenuManager::skipButtonClick() { Show(SkipUI, true); }
void GameOverMenuManager::skipLevelNoClick() { Show(SkipUI, false); }

void GameOverMenuManager::skipLevelYesClick() {
  Show(SkipUI, false);
  PlayerDataController* store = PlayerDataController::Instance;
  const int level = MConstants::CurrentLevelNumber;
  // Only the highest unlocked level below the last one can be skipped, for its price.
  if (!store || level >= MConstants::MaxLevelNumbers) return;
  PlayerDataSerializeable& p = store->playerData;
  // Nothing has been charged yet: with 499 gold, or on a level that is not the newest unlocked
  // one, the click only closes the confirmation.
  if (p.PlayerGold < kSkipPrice || p.LastUnlockedLevel != level) return;
  const bool saved = ApplyAndSave([&](PlayerDataSerializeable& q) {
    q.PlayerGold -= kSkipPrice;
    q.LastUnlockedLevel = level + 1;
    q.currentSelectLevel = level + 1;
  });
  // An unsaved purchase ends here, with the level number unchanged and no scene loaded.
  if (!saved) return;
  // p refers to the stored profile, which now holds level + 1, so Retry starts the level just
  // bought.
  MConstants::CurrentLevelNumber = p.currentSelectLevel;
  Retry();
}

// Leaves isRateUSDone alone, so the question can come up again; the other two answers set it,
// which stops OnEnable from asking.
void GameOverMenuManager::closeRateUs() { Show(RateUsUI, false); }

void GameOverMenuManager::RateUSURL() {
  Show(RateUsUI, false);
  if (PlayerDataController* store = PlayerDataController::Instance) store->playerData.isRateUSDone = true;
  Application::OpenURL(MConstants::RATE_US());
}

void GameOverMenuManager::NeverShoRateUS() {
  Show(RateUsUI, false);
  if (PlayerDataController* store = PlayerDataController::Instance) store->playerData.isRateUSDone = true;
}

// Fractions are cut, not rounded. 83.25 s splits into m 1, s 23, f10 2, f100 25 and f1000 250:
// "#0:00.00" gives "1:23.25", while "00.0" gives "23:2", since patterns without a minutes field
// drop the minutes.
std::string GameOverMenuManager::FloatToTime(float toConvert, const std::string& format) {
  const float t = toConvert;
  const long m = static_cast<long>(std::floor(t / 60.0f));
  const long s = static_cast<long>(std::floor(t)) % 60;
  const long f10 = static_cast<long>(std::floor(std::fmod(t * 10.0f, 10.0f)));
  const long f100 = static_cast<long>(std::floor(std::fmod(t * 100.0f, 100.0f)));
  const long f1000 = static_cast<long>(std::floor(std::fmod(t * 1000.0f, 1000.0f)));
  char out[64];
  // Three values are always passed; a pattern with two fields ignores the last, as snprintf allows
  // surplus arguments.
  auto put = [&](const char* pattern, long a, long b, long c = 0) {
    std::snprintf(out, sizeof out, pattern, a, b, c);
    return std::string(out);
  };
  if (format == "00.0") return put("%02ld:%ld", s, f10);
  if (format == "#0.0") return put("%ld:%ld", s, f10);
  if (format == "00.00") return put("%02ld:%02ld", s, f100);
  if (format == "00.000") return put("%02ld:%03ld", s, f1000);
  if (format == "#00.000") return put("%02ld:%03ld", s, f1000);
  if (format == "#0:00") return put("%ld:%02ld", m, s);
  if (format == "#00:00") return put("%02ld:%02ld", m, s);
  if (format == "0:00.0" || format == "#0:00.0") return put("%ld:%02ld.%ld", m, s, f10);
  if (format == "0:00.00" || format == "#0:00.00") return put("%ld:%02ld.%02ld", m, s, f100);
  if (format == "0:00.000" || format == "#0:00.000") return put("%ld:%02ld.%03ld", m, s, f1000);
  return "error";
}

}  // namespace wv
