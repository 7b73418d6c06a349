#pragma once
// The arena HUD's manager and the keeper of the player's state in a level:
// health and its bar, the missile stock and the fire button, the gold
// counter, kills against the level's enemy total, the damage lock, and the
// three ways a level ends (won; lost with a revive offer; lost for good).
// Every damage to the player's car in single-player passes through doDamage,
// every enemy death through EnemyKilled. A revive video paid by the ad
// manager comes back through the IReviveTarget operations.
//
// Once the level is decided (won or lost) the player takes no more damage,
// and a win can no longer turn into a loss. The win flag of the session is
// cleared when the HUD of a new level is created, so no earlier result
// carries over. A best air time is saved as soon as it is beaten.
#include <string>
#include <vector>

#include "ads/IReviveTarget.h"
#include "core/Component.h"
#include "core/Object.h"
#include "ui/UiEvent.h"

namespace wv {

class Canvas;
class Image;
class SceneObject;
class Text;

class HudMenuManager : public Component, public IReviveTarget {
 public:
  static inline HudMenuManager* instance = nullptr;
  // Enemies this level counts: 0 when the HUD is created, +1 per enemy spawn marker.
  static inline int TotalEnemiesToKill = 0;
  // The player car's speed value, published every physics step.
  static inline float PlayerSpeed = 0;
  static inline float sensitivity = 0.3f;  // written by the settings' slider; not read here
  static inline float Damage = 20;         // not read

  Ref<SceneObject> gameOverMenu;  // the results screen
  Ref<SceneObject> loading;       // shown before a scene change
  Ref<SceneObject> BlackCurtain;  // a fade replayed by vehicle switch zones
  Ref<SceneObject> reviveMenu;    // the revive offer
  int TotalEnemiesKilled = 0;
  float MAX_HEALTH = 100;
  float currentHealth = 100;  // not capped at MAX_HEALTH
  Ref<Image> PlayerHealth;    // the bar, as a fill amount
  Ref<Canvas> canvas;         // not read
  bool isDamageEnabled = true;
  bool isHealthKitShown = false;  // not read
  Ref<SceneObject> missileButton;  // visible only while missiles are left
  Ref<SceneObject> refulMechanism;
  int MissileCount = 2;
  Ref<Text> missileText;
  Ref<Text> currencyText;
  UiEvent<std::string> onPickupCollected;
  UiEvent<int> onCurrencyChanged;
  std::vector<Ref<Text>> MessageText;
  Ref<Text> AirTimeText, trickText, BestAirTimeText;
  Ref<SceneObject> cashText;
  Ref<SceneObject> topAirTime;   // the best-air-time panel (free and tricks modes)
  Ref<SceneObject> health;       // the health panel (hidden in free and tricks modes)
  Ref<SceneObject> resetButton;  // hidden in multiplayer
  Ref<SceneObject> pauseButton;  // hidden once the level is decided
  Ref<Text> killsText;           // "WRECKED kills / total"
  Ref<SceneObject> killsPanel;   // holds killsText; hidden while there is nothing to wreck
  Ref<Text> courseText;          // "CHECKPOINT k / n" or "LAP k / n" on a course
  Ref<SceneObject> coursePanel;  // holds courseText; shown on courses only
  // Trick texts shown so far and the last one (the autopilot reports them).
  int tricksShown = 0;
  std::string lastTrick;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The back key: pauses a running level (and resumes it), leaves the start
  // screen. Space fires a missile, as the fire button does.
  void Update() override;

  // Damage to the player's car; ignored while damage is off or in multiplayer.
  void doDamage(float pDamage);
  void doDamage();  // 4 damage (nothing in the game calls it)
  void refreshHealth();
  // The player car's CarEffects (smoke, flames, the wreck) follow the health.
  void showCarDamage();
  void DisplayHealth(float Health);
  void AddHealth(float healthToAdd);
  void EnemyKilled();
  void GameComplete();
  void GameOver();
  void GameOverByNoRevive() override;
  void Revive() override;
  void EnableDamage();
  void FreezVehicle();
  void checkForRefueling();
  void Fire();
  void RefreshMissileStats();
  void updateMissile(int msCount);
  void bombCollected();
  void updateCurrency(int currency);
  void showMessage(const std::string& msg);
  void hideMessage();  // the hint lines go again 4 s after showMessage
  void UpdateAirTimeText(float Time);
  void SaveAirTime(float Time);
  void showTrickText(const std::string& msg);
  void WrongWay() {}
  void RightWay() {}
  void LapComplete() {}
  void LapCompleteRemove() {}
  void updatePos(int) {}

  // Won or lost: the outcome can no longer change (until a revive).
  bool decided() const { return decided_; }

 private:
  void refreshKills();
  void refreshCourse();
  bool decided_ = false;
  int shownKills_ = -1, shownTotal_ = -1;
  std::string shownCourse_;
  bool gameOverShown_ = false;
};

}  // namespace wv
