/*
 * Holds the state of a match (health, missiles, kills and whether the result is decided) and takes
 * the level from play to its end. Damage and kills lead to GameOver, at once or through Invoke,
 * which opens either the revive offer or the results menu. The flag decided_ guards that path:
 * once set, it stops damage, the fire key and pausing until Revive clears it.
 * MConstants::isPlayerWin must be set before GameOver runs, because it chooses between the two
 * menus.
 */
#include "arena/HudMenuManager.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "arena/CheckPointController.h"
#include "arena/FinishLineController.h"
#include "arena/LevelsManager.h"
#include "arena/PauseMenuManager.h"
#include "arena/PlayerCarSpawner.h"
#include "arena/Timer.h"
#include "audio/SoundMixer.h"
#include "combat/MissileShoot.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "core/Time.h"
#include "input/Input.h"
#include "profile/ProfileRecords.h"
#include "physics/Rigidbody.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileTransaction.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/CarEffects.h"
#include "vehicle/VehicleRegistry.h"

namespace wv {

namespace {

using Mode = MConstants::GAME_MODES;
bool InMode(Mode m) { return MConstants::CurrentGameMode == m; }

void Show(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* obj = o.get()) obj->SetActive(on);
}

// The missile launcher on the player's car: the one created last.
MissileShoot* MissileLauncher() { return MissileShoot::instance; }

}  // namespace

void HudMenuManager::Awake() {
  // Reset here, so a level's own total has to be set after this Awake.
  TotalEnemiesToKill = 0;
  instance = this;
  MConstants::isGameOver = false;
  // A new level starts undecided, whatever the last one (or a finish ramp in it) left.
  MConstants::isPlayerWin = false;
}

void HudMenuManager::Start() {
  refreshHealth();
  isDamageEnabled = true;
  RefreshMissileStats();
  // Adds no gold; the call is made to fill in the gold text.
  updateCurrency(0);
  if (PlayerDataController* store = PlayerDataController::Instance)
    if (Text* t = BestAirTimeText.get()) t->SetText(ToText(store->playerData.BestAirTime));
  if (InMode(Mode::FREE) || InMode(Mode::TRICKS)) {
    Show(topAirTime, true);
    Show(health, false);
    // The first check comes after 300 s and then one every 300 s.
    InvokeRepeating("checkForRefueling", 300, 300);
  } else {
    Show(topAirTime, false);
    Show(health, true);
    if (InMode(Mode::MULTI_PLAYER)) Show(resetButton, false);
  }
}

void HudMenuManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void HudMenuManager::refreshKills() {
  Show(killsPanel, TotalEnemiesToKill > 0);
  // This runs every frame, so the text is rebuilt only when one of the two numbers has changed.
  if (TotalEnemiesKilled == shownKills_ && TotalEnemiesToKill == shownTotal_) return;
  shownKills_ = TotalEnemiesKilled;
  shownTotal_ = TotalEnemiesToKill;
  if (Text* t = killsText.get()) t->SetText(Str("WRECKED ", TotalEnemiesKilled, " / ", TotalEnemiesToKill));
}

void HudMenuManager::refreshCourse() {
  Text* t = courseText.get();
  if (!t) return;
  std::string line;
  if (FinishLineController::instance) {
    // At least 1, because std::clamp below needs its upper bound not to be less than its lower
    // one.
    int laps = LevelsManager::instance ? std::max(1, LevelsManager::instance->currentLevelsNumbersOfLaps) : 1;
    // PlayerLaps counts crossings of the line. Before the first it is 0 and shows lap 1; the
    // fourth crossing of a three-lap race still shows 3.
    int on = LevelsManager::instance ? std::clamp(LevelsManager::instance->PlayerLaps, 1, laps) : 1;
    line = Str("LAP ", on, " / ", laps);
  } else if (CheckPointController* course = CheckPointController::instance) {
    line = Str("CHECKPOINT ", course->checkPointsPassed, " / ", course->totalCheckPoints);
  }
  if (line == shownCourse_) return;
  shownCourse_ = line;
  t->SetText(line);
  Show(coursePanel, !line.empty());
}

void HudMenuManager::Update() {
  refreshKills();
  refreshCourse();
  // The fire key does what the fire button does.
  if (Input::GetKeyDown(KeyCode::Space) && MConstants::isTimeStart && !decided_) Fire();
  if (!Input::backKeyDown()) return;
  // The refuel pause ends by itself; the pause menu must not open under it.
  if (SceneObject* refuel = refulMechanism.get(); refuel && refuel->activeSelf()) return;
  PlayerCarSpawner* spawner = PlayerCarSpawner::instance;
  SceneObject* pause = spawner ? spawner->PauseMenu.get() : nullptr;
  // The back key depends on the state: it closes an open pause menu, leaves from the start screen,
  // and otherwise pauses a level whose result is still open.
  if (pause && pause->activeSelf()) {
    if (auto* menu = pause->GetComponent<PauseMenuManager>()) menu->Resume();
  } else if (!MConstants::isTimeStart && !InMode(Mode::MULTI_PLAYER)) {
    // Still on the start screen: back to the menus, at full speed again (the
    // start screen holds the world nearly still).
    if (AdsManager* ads = AdsManager::instance) ads->RemoveBanner();
    Time::SetTimeScale(1);
    SceneManager::LoadScene("UIScene");
  } else if (!decided_ && spawner) {
    spawner->PauseGame();
  }
}

void HudMenuManager::refreshHealth() {
  if (Image* bar = PlayerHealth.get()) bar->fillAmount = MAX_HEALTH > 0 ? currentHealth / MAX_HEALTH : 0;
  showCarDamage();
  // The limit is 50 points, not a share of MAX_HEALTH, and each refresh below it asks for a kit
  // again.
  if (currentHealth < 50 && !InMode(Mode::MULTI_PLAYER))
    if (LevelsManager* levels = LevelsManager::instance) levels->SpanHealthKit();
}

void HudMenuManager::showCarDamage() {
  CarController* car = VehicleRegistry::activePlayerVehicle();
  CarEffects* fx = car ? car->GetComponent<CarEffects>() : nullptr;
  if (!fx) return;
  // The share of health lost: 30 left of 100 gives 0.7. The clamp holds it at 0 when packs raise
  // the health above the maximum, and at 1 below zero.
  fx->damage = MAX_HEALTH > 0 ? std::clamp(1 - currentHealth / MAX_HEALTH, 0.0f, 1.0f) : 0.0f;
  // Wrecked, the car stays charred and burning until a revive gives it back its health.
  if (currentHealth <= 0 && !fx->wrecked()) fx->Wreck();
  else if (currentHealth > 0 && fx->wrecked()) fx->Repair();
}

// Replaces the health where AddHealth adds to it. Neither decides a loss: at 0 the car only looks
// wrecked, as the end of the level is left to doDamage.
void HudMenuManager::DisplayHealth(float Health) {
  currentHealth = Health;
  refreshHealth();
}

void HudMenuManager::AddHealth(float healthToAdd) {
  currentHealth += healthToAdd;
  refreshHealth();
}

void HudMenuManager::doDamage(float pDamage) {
  if (!isDamageEnabled || decided_ || InMode(Mode::MULTI_PLAYER)) return;
  currentHealth -= pDamage;
  refreshHealth();
  if (currentHealth <= 0) {
    if (PlayerCarSpawner* spawner = PlayerCarSpawner::instance) spawner->reSpawnPlayer(0);
    // These flags cover the 3 s until GameOver: further hits are ignored, and EnemyKilled can't
    // turn the loss into a win.
    isDamageEnabled = false;
    decided_ = true;
    MConstants::isPlayerWin = false;
    Invoke("GameOver", 3);
  }
}

// A fixed hit of 4 points, so 100 health lasts 25 hits. Unlike the other overload it opens
// GameOver at once and doesn't call the spawner.
void HudMenuManager::doDamage() {
  if (!isDamageEnabled || decided_) return;
  currentHealth -= 4;
  refreshHealth();
  if (currentHealth <= 0) {
    isDamageEnabled = false;
    decided_ = true;
    MConstants::isPlayerWin = false;
    GameOver();
  }
}

void HudMenuManager::EnemyKilled() {
  TotalEnemiesKilled += 1;
  // With five enemies to kill, the first four each ask for another and the fifth completes the
  // level. Free driving has no such end and keeps asking.
  if (TotalEnemiesKilled >= TotalEnemiesToKill && !InMode(Mode::FREE)) {
    // A loss already under way stays one; a revive then finishes the level.
    if (!decided_) GameComplete();
    return;
  }
  if (LevelsManager* levels = LevelsManager::instance) levels->SpanEnemy();
}

void HudMenuManager::GameComplete() {
  // Set now so that GameOver, 4 s later, skips the revive offer and opens the results. The car is
  // frozen in between, at 1.5 s.
  MConstants::isPlayerWin = true;
  MConstants::isGameOver = true;
  decided_ = true;
  Invoke("FreezVehicle", 1.5f);
  Invoke("GameOver", 4);
}

void HudMenuManager::GameOver() {
  decided_ = true;
  Show(pauseButton, false);
  AdsManager* ads = AdsManager::instance;
  if (!MConstants::isPlayerWin && ads && ads->isAdReady()) {
    Show(reviveMenu, true);
    // The results menu pays out as soon as it opens, so it must stay closed while a revive can
    // still continue the level.
    return;
  }
  Debug::Log("GameOver");
  MConstants::isGameOver = true;
  AdsManager::isRevive = false;
  Show(gameOverMenu, true);
}

// Goes straight to the results and leaves isPlayerWin as it is, so the caller must have settled
// it.
void HudMenuManager::GameOverByNoRevive() {
  decided_ = true;
  MConstants::isGameOver = true;
  Show(reviveMenu, false);
  Show(pauseButton, false);
  Show(gameOverMenu, true);
}

void HudMenuManager::Revive() {
  AdsManager::isRevive = false;
  Show(reviveMenu, false);
  // Full health comes before the refresh, which then repairs the wrecked car and refills the bar.
  currentHealth = MAX_HEALTH;
  refreshHealth();
  if (Timer* timer = Timer::Instance) timer->resetTime();
  MConstants::isGameOver = false;
  decided_ = false;
  Time::SetTimeScale(1);
  // The revive offer muted the game; the player's sound setting holds again.
  PlayerDataController* store = PlayerDataController::Instance;
  SoundMixer::SetVolume(!store || store->playerData.isSoundOn ? 1.0f : 0.0f);
  Show(pauseButton, true);
  if (PlayerCarSpawner* spawner = PlayerCarSpawner::instance) spawner->ResetCar();
  // After a wreck damage is still off, so the car just reset can't be hit for 2 s.
  Invoke("EnableDamage", 2);
  // The last enemy fell while the player was wrecked: the level is won now.
  if (TotalEnemiesToKill > 0 && TotalEnemiesKilled >= TotalEnemiesToKill && !InMode(Mode::FREE)) GameComplete();
}

void HudMenuManager::EnableDamage() { isDamageEnabled = true; }

void HudMenuManager::FreezVehicle() {
  // A kinematic body no longer answers to forces, so the car stops being driven by the physics.
  if (CarController* car = VehicleRegistry::activePlayerVehicle())
    if (Rigidbody* body = car->rigidbody()) body->isKinematic = true;
}

void HudMenuManager::checkForRefueling() {
  AdsManager* ads = AdsManager::instance;
  // With no advert ready nothing opens, and the next repeat tries again.
  if (ads && ads->isGamePlayAdReadyToShow()) Show(refulMechanism, true);
}

void HudMenuManager::Fire() {
  if (InMode(Mode::MULTI_PLAYER)) return;  // the networked car fires its own
  if (MissileCount <= 0) return;
  MissileShoot* launcher = MissileLauncher();
  if (!launcher) return;
  // Taken only once a launcher is found, so a car without one loses no missile. The refresh after
  // the last shot hides the button.
  MissileCount -= 1;
  launcher->Fire();
  RefreshMissileStats();
}

void HudMenuManager::RefreshMissileStats() {
  if (Text* t = missileText.get()) t->SetText(Str(MissileCount));
  // The fire button shows while there are missiles and the car has a launcher.
  Show(missileButton, MissileCount > 0 && MissileLauncher());
}

void HudMenuManager::updateMissile(int msCount) {
  MissileCount = msCount;
  RefreshMissileStats();
}

// Only announces the pick-up, which HUDController shows as "Missile collected."; the count itself
// comes through updateMissile.
void HudMenuManager::bombCollected() {
  if (onPickupCollected.listenerCount() > 0 || !onPickupCollected.bindings.empty()) onPickupCollected.Invoke("Missile");
}

// Takes an amount to add, not a total. The text is read back from the profile afterwards, so it
// shows the gold actually held.
void HudMenuManager::updateCurrency(int currency) {
  if (PlayerDataController* store = PlayerDataController::Instance) {
    ApplyAndSave([&](PlayerDataSerializeable& p) { p.PlayerGold += currency; });
    if (Text* t = currencyText.get()) t->SetText(Str(store->playerData.PlayerGold));
  }
  Show(cashText, false);
}

void HudMenuManager::showMessage(const std::string& msg) {
  for (const Ref<Text>& line : MessageText)
    if (Text* t = line.get()) {
      t->SetText(msg);
      t->gameObject()->SetActive(true);
    }
  Invoke("hideMessage", 4);
}

void HudMenuManager::hideMessage() {
  for (const Ref<Text>& line : MessageText)
    if (Text* t = line.get()) t->gameObject()->SetActive(false);
}

// The parameter hides the Time class inside this method and SaveAirTime.
void HudMenuManager::UpdateAirTimeText(float Time) {
  if (InMode(Mode::LEVEL) || InMode(Mode::MULTI_PLAYER)) return;
  if (Text* t = AirTimeText.get()) {
    t->SetText("AIR TIME " + Str(static_cast<int>(Time + 1e-3f)));  // whole steps as in SaveAirTime
    t->gameObject()->SetActive(true);
  }
}

void HudMenuManager::SaveAirTime(float Time) {
  if (PlayerDataController* store = PlayerDataController::Instance) {
    float& best = store->playerData.BestAirTime;
    // A cheap first test. With a best of 26, a jump of 26.4 passes it but is cut to 26, which is
    // no record, so nothing is saved.
    if (Time > best) {
      // Air time adds up in fixed steps, which a float sum leaves a hair under
      // a whole score (65 steps of 0.02 s make 25.99998, not 26).
      float whole = std::trunc(Time + 1e-3f);
      // A record is kept at once: quitting straight after a big jump must not lose it.
      if (whole > best) {
        best = whole;
        SaveProfile();
      }
    }
    if (Text* t = BestAirTimeText.get()) t->SetText(ToText(best));
  }
  if (Text* t = AirTimeText.get()) t->gameObject()->SetActive(false);
}

void HudMenuManager::showTrickText(const std::string& msg) {
  // The count and the last message are recorded even when the scene has no trick text.
  ++tricksShown;
  lastTrick = msg;
  if (Text* t = trickText.get()) {
    t->SetText(msg);
    t->gameObject()->SetActive(true);
  }
  // Stays visible until the next updateCurrency hides it.
  Show(cashText, true);
}

}  // namespace wv
