/*
 * Picks the button's look from the profile: a locked level shows one of two locks, an open one
 * shows one of two buttons, and the remaining three are switched off each time.
 */
#include "menus/LevelUIController.h"

#include "core/SceneObject.h"
#include "core/Text.h"
#include "menus/MenuAds.h"
#include "profile/ProfileRecords.h"

namespace wv {
namespace {

void SetActive(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void LevelUIController::OnEnable() {
  if (levelNoText) levelNoText->SetText(Str(levelID));
  RefreshState();
}

void LevelUIController::RefreshState() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return;
  int last = p->LastUnlockedLevel;
  if (last < levelID) {
    // With level 4 the last unlocked, only 5 can get the free lock; 6 keeps the plain one.
    bool free = levelID == last + 1 && MenuAds::isAdReady();
    SetActive(freeLockedImage, free);
    SetActive(lockImage, !free);
    SetActive(levelButton, false);
    SetActive(levelButtonCurrent, false);
  } else {
    SetActive(freeLockedImage, false);
    SetActive(lockImage, false);
    bool current = levelID == p->currentSelectLevel;
    SetActive(levelButtonCurrent, current);
    SetActive(levelButton, !current);
  }
  int stars = StarsOf(*p, levelID);
  for (size_t i = 0; i < starsList.size(); ++i) {
    // With 2 stars, images 0 and 1 get picture 0 and the rest picture 1.
    size_t picture = static_cast<int>(i) < stars ? 0 : 1;
    if (Image* star = starsList[i].get(); star && picture < starsSpriteList.size())
      star->sprite = starsSpriteList[picture];
  }
}

}  // namespace wv
