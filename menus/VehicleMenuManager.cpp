/*
 * Runs the garage: it shows one car model, lets the player step through the cars and sells unlocks
 * and upgrades. browse changes the selection and refreshes the panel at once, then sets move;
 * Update drives the old model towards target and shows the new one when it arrives. The panel is
 * filled from the profile's selected car, not from currentCar, so the profile's selection has to
 * be written before refreshContent runs. Purchases go through ApplyAndSave, and the screen is
 * refreshed only if that succeeds.
 */
#include "menus/VehicleMenuManager.h"

#include "ads/AnalyticsReporter.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "core/Time.h"
#include "math/Quaternion.h"
#include "menus/GarageCarAnimation.h"
#include "menus/MainMenuManager.h"
#include "menus/MenuAds.h"
#include "profile/PlayerDataFile.h"
#include "profile/ProfileRecords.h"
#include "profile/ProfileTransaction.h"

namespace wv {
namespace {

void SetActive(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

// Bar 1 shows the rating, every other bar the rating after one more upgrade.
void FillBars(const std::vector<Ref<Image>>& bars, float rating, float maximum) {
  // A rating of 100 gives 110 here. With a maximum of 220, bar 1 fills to about 0.45 and the
  // others to 0.5.
  float next = rating + rating * 10 / 100;
  for (size_t i = 0; i < bars.size(); ++i)
    if (Image* bar = bars[i].get()) bar->fillAmount = (i == 1 ? rating : next) / maximum;
}

}  // namespace

SceneObject* VehicleMenuManager::model(int carId) const {
  // The ID comes from the profile and may not match a model; callers must handle null.
  if (carId < 1 || static_cast<size_t>(carId) > GarageCars.size()) return nullptr;
  return GarageCars[static_cast<size_t>(carId - 1)].get();
}

void VehicleMenuManager::showModel(int carId) {
  SceneObject* m = model(carId);
  if (!m) return;
  m->SetActive(true);
  if (auto* anim = m->GetComponent<GarageCarAnimation>()) anim->Play();
}

void VehicleMenuManager::OnEnable() {
  if (PlayerDataSerializeable* p = Profile()) currentCar = p->CurrentSelectedVehicle;
  showModel(currentCar);
  refreshContent();
  isMoveAble = true;
}

void VehicleMenuManager::OnDisable() {
  // This must come before the current model is hidden, because the outgoing car is a different
  // object and would otherwise stay active.
  if (move) endTransition();  // a car still driving away parks at once
  if (SceneObject* m = model(currentCar)) {
    if (target) m->transform()->SetPosition(target->position());
    m->SetActive(false);
  }
}

void VehicleMenuManager::Update() {
  if (!move) return;
  SceneObject* prev = model(previousCar);
  if (prev && target) {
    Transform* t = prev->transform();
    // Closer than 2 units counts as arrived. Until then each frame moves the car by speed times
    // the frame time, for example 0.2 units in 0.02 s. Without a model or target there is nothing
    // to wait for, and the transition ends on this frame.
    if (Vector3::Distance(t->position(), target->position()) >= 2) {
      t->SetPosition(Vector3::MoveTowards(t->position(), target->position(), speed * Time::deltaTime()));
      return;
    }
  }
  endTransition();
  showModel(currentCar);
}

void VehicleMenuManager::endTransition() {
  move = false;
  isReset = true;
  if (SceneObject* prev = model(previousCar)) {
    prev->transform()->SetPosition(kParkingPosition);
    prev->SetActive(false);
  }
}

void VehicleMenuManager::loadNextCar() { browse(+1); }
void VehicleMenuManager::loadPreviousCar() { browse(-1); }

void VehicleMenuManager::browse(int step) {
  if (!isMoveAble) return;
  isMoveAble = false;
  // Further clicks are ignored until makeMoveAble runs 1.5 s later. It is called by name, so
  // renaming the method means changing this string too.
  Invoke("makeMoveAble", 1.5f);
  previousCar = currentCar;
  currentCar += step;
  // Browsing wraps around: 5 + 1 = 6 becomes 1, and 1 - 1 = 0 becomes 5.
  if (currentCar > maxCars) currentCar = minCars;
  if (currentCar < minCars) currentCar = maxCars;
  if (PlayerDataSerializeable* p = Profile()) p->CurrentSelectedVehicle = currentCar;
  // The outgoing car stops turning and heads for the exit.
  if (SceneObject* prev = model(previousCar)) {
    if (auto* anim = prev->GetComponent<GarageCarAnimation>()) anim->Stop();
    if (target) {
      Vector3 way = target->position() - prev->transform()->position();
      // Dropping the height keeps the car level as it turns. A zero vector has no direction to
      // look in, hence the length check.
      way.y = 0;
      if (way.sqrMagnitude() > 0) prev->transform()->SetRotation(Quaternion::LookRotation(way, Vector3::up()));
    }
  }
  move = true;
  isReset = false;
  refreshContent();
}

void VehicleMenuManager::refreshContent() {
  PlayerCar* c = SelectedCar();
  if (!c) return;
  // At most one of the buy, upgrade and fully upgraded states holds, and a locked car counts as
  // locked even if it is marked fully upgraded.
  bool locked = c->isLocked, full = !locked && c->isFullyUpgraded;
  SetActive(BuyButton, locked);
  SetActive(carLock, locked);
  SetActive(UpgradeButton, !locked && !full);
  SetActive(FullyUpgradedButton, full);
  if (BuyPrice) BuyPrice->SetText(Str(c->UnlockPrice));
  if (UpgradePrice) UpgradePrice->SetText(Str(c->UpgradePrice));
  FillBars(SpeedBars, c->Speed, MAX_SPEED);
  FillBars(AccBars, c->Acceleration, MAX_ACC);
  FillBars(CtrlBars, c->Control, MAX_CTRL);
  FillBars(N2oBars, c->N2O, MAX_N2O);
}

void VehicleMenuManager::refreshHeader() {
  if (MainMenuManager* m = menuManger ? menuManger.get() : MainMenuManager::Instance) m->RefreshData();
}

void VehicleMenuManager::upgrade() {
  PlayerCar* c = SelectedCar();
  if (!c || c->isFullyUpgraded) return;  // a fully upgraded car has nothing more to sell
  bool paid = ApplyAndSave([c](PlayerDataSerializeable& p) {
    p.PlayerCash -= c->UpgradePrice;
    c->UpgradeLevel += 1;
    // Each upgrade adds 10% of the current rating, so the gains compound: 100 becomes 110, then
    // 121. FillBars previews the same step.
    for (float* v : {&c->Speed, &c->Acceleration, &c->Control, &c->N2O}) *v = *v + (*v * 10) / 100;
    if (c->UpgradeLevel >= kFullUpgradeLevel) c->isFullyUpgraded = true;
  });
  if (!paid) return;
  refreshHeader();
  refreshContent();
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::Upgrade(c->ID));
}

void VehicleMenuManager::Unlock() {
  PlayerCar* c = SelectedCar();
  if (!c) return;
  bool paid = ApplyAndSave([c](PlayerDataSerializeable& p) {
    p.PlayerGold -= c->UnlockPrice;
    c->isLocked = false;
  });
  // Without a completed purchase nothing changed, so there is nothing to redraw or report.
  if (!paid) return;
  refreshHeader();
  refreshContent();
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::Unlock(c->ID));
}

void VehicleMenuManager::ShowRewardedAdd() {
  MenuAds::ShowRewardedForGold();
  AnalyticsReporter::AddAnalyticsEvent(AnalyticsEvents::ShowRewardedAdd("Garage"));
}

}  // namespace wv
