/*
 * Runs a garage that swaps car models instantly and sells unlocks. OnEnable settles which car is
 * selected, shows it and turns on the orbit camera and the decoration; OnDisable hides them again.
 * browse swaps the models, stores the selection in the profile and then refreshes the panel, which
 * reads the selected car back from there.
 */
#include "menus/VehicleMenuManagerOffRoad.h"

#include "ads/AnalyticsReporter.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "menus/GarageOrbitCamera.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuAds.h"
#include "profile/MConstants.h"
#include "profile/ProfileRecords.h"
#include "profile/ProfileTransaction.h"

namespace wv {
namespace {

void SetActive(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

// A model is shown 0.2 above where it rests, however often it is shown.
constexpr float kShowLift = 0.2f;

}  // namespace

SceneObject* VehicleMenuManagerOffRoad::model(int carId) const {
  if (carId < 1 || static_cast<size_t>(carId) > GarageCars.size()) return nullptr;
  return GarageCars[static_cast<size_t>(carId - 1)].get();
}

void VehicleMenuManagerOffRoad::show(int carId) {
  SceneObject* m = model(carId);
  if (!m) return;
  // Heights are recorded before the first lift and kept. A model resting at 1.0 is therefore
  // placed at 1.2 each time; reading its current height instead would raise it to 1.4 on the
  // second showing. A change in the number of models records them all again.
  if (restHeights_.size() != GarageCars.size()) {
    restHeights_.clear();
    for (auto& car : GarageCars) restHeights_.push_back(car ? car->transform()->position().y : 0.0f);
  }
  Vector3 p = m->transform()->position();
  p.y = restHeights_[static_cast<size_t>(carId - 1)] + kShowLift;
  m->transform()->SetPosition(p);
  m->SetActive(true);
}

void VehicleMenuManagerOffRoad::OnEnable() {
  // browse wraps at this number, so it must be set before the player can step through the cars.
  maxCars = static_cast<int>(GarageCars.size());
  PlayerDataSerializeable* p = Profile();
  if (p) currentCar = p->CurrentSelectedVehicle;
  PlayerCar* c = p ? CarRecord(*p, currentCar) : nullptr;
  // A selection without a record is treated like a locked one and falls back to car 1. The profile
  // is changed too, because refreshContent reads the selection from there.
  if (p && (!c || c->isLocked)) {
    currentCar = 1;
    p->CurrentSelectedVehicle = 1;
  }
  show(currentCar);
  refreshContent();
  if (garageOrbitCamera) garageOrbitCamera->SetEnabled(true);
  SetActive(Zombies, true);
  MConstants::isShowName = true;
  MenuAds::RemoveBanner();
}

void VehicleMenuManagerOffRoad::OnDisable() {
  if (garageOrbitCamera) garageOrbitCamera->SetEnabled(false);
  SetActive(Zombies, false);
  SetActive(model(currentCar), false);
}

void VehicleMenuManagerOffRoad::loadNextCar() { browse(+1, 0.25f); }
void VehicleMenuManagerOffRoad::loadPreviousCar() { browse(-1, 0.2f); }

void VehicleMenuManagerOffRoad::browse(int step, float pause) {
  if (!isMoveAble) return;
  isMoveAble = false;
  // Clicks are ignored until this call arrives, 0.25 s after a step forward and 0.2 s after a step
  // back.
  Invoke("makeMoveAble", pause);
  previousCar = currentCar;
  currentCar += step;
  // With three models, 3 + 1 = 4 becomes 1, and 1 - 1 = 0 becomes 3.
  if (currentCar > maxCars) currentCar = minCars;
  if (currentCar < minCars) currentCar = maxCars;
  SetActive(model(previousCar), false);
  show(currentCar);
  // Must precede refreshContent, or the lock and price would be those of the car just left.
  if (PlayerDataSerializeable* p = Profile()) p->CurrentSelectedVehicle = currentCar;
  refreshContent();
}

void VehicleMenuManagerOffRoad::refreshContent() {
  PlayerCar* c = SelectedCar();
  if (!c) return;
  SetActive(BuyButton, c->isLocked);
  SetActive(carLock, c->isLocked);
  if (BuyPrice) BuyPrice->SetText(Str(c->UnlockPrice));
}

void VehicleMenuManagerOffRoad::Unlock() {
  PlayerCar* c = SelectedCar();
  if (!c) return;
  bool paid = ApplyAndSave([c](PlayerDataSerializeable& p) {
    p.PlayerGold -= c->UnlockPrice;
    c->isLocked = false;
  });
  // On failure the panel keeps showing the car as locked, and no unlock is reported.
  if (!paid) return;
  // The assigned menu wins; the shared instance is the fallback. RefreshData follows the purchase
  // because the player's gold has changed.
  if (MainMenuManager* m = menuManger ? menuManger.get() : MainMenuManager::Instance) m->RefreshData();
  refreshContent();
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::Unlock(c->ID));
}

void VehicleMenuManagerOffRoad::ShowRewardedAdd() {
  MenuAds::ShowRewardedForGold();
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::ShowRewardedAdd("Garage"));
}

void VehicleMenuManagerOffRoad::showAd() {
  MenuAds::showMenuInterstitial();
  if (MainMenuManager* m = menuManger ? menuManger.get() : MainMenuManager::Instance) m->CloseSubMenu();
}

}  // namespace wv
