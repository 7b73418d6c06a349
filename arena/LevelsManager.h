#pragma once
// The single-player session manager of an arena scene. When the scene loads it
// switches on the live level for the session's mode and level number and takes
// that level's spawn points; it answers the spawn-point queries (where a
// reserve enemy enters, where a health or missile pack goes, where a fallen
// enemy is put back) and plays the arena's short sound effects with their
// repeat guards. Every other arena component reaches it through `instance`.
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Template.h"

namespace wv {

class AudioClip;
class Level;
class SceneObject;
class SoundSource;
class Transform;

class LevelsManager : public Component {
 public:
  static inline LevelsManager* instance = nullptr;

  std::vector<Ref<Level>> Levels;  // level number n is Levels[n-1]
  int currentLevelsNumbersOfLaps = 2;
  int totalVehicleReachedBeforePlayer = 0;
  int PlayerPosition = 0;
  int PlayerLaps = 0;
  float startTime = 0, endTime = 0;
  int currentLevel = 0;             // not read
  std::vector<int> ranksList;       // not read
  Ref<SceneObject> freeModeLevel;   // not read
  Ref<Level> freeLevel;             // not read
  Ref<Level> multiPlayer;           // the online-match arena
  std::vector<Ref<SceneObject>> reserveEnemiesList;  // reserve cars, taken from the front
  std::vector<AssetRef<Template>> reserverVehicles;  // templates reserve markers cycle through
  Ref<Transform> Target;                             // what the finish cameras follow
  std::vector<Ref<Transform>> SpwanPoints;           // of the live level
  Ref<Transform> player;                             // the player's car
  Ref<SceneObject> particle;                         // not read
  std::vector<std::string> playersNamesList;
  Ref<Transform> bestTarget;  // the point the last spawn query chose
  Ref<SceneObject> enemy;     // the reserve car that enters next
  Ref<SoundSource> effectAudioSource;
  AssetRef<AudioClip> zombieHitSound, playerHitSound, healthAudioClip, missileImapct;
  std::string MissileMsg;
  bool isHealthKitShown = false;
  float hitTime = -1000, playerhitTime = -1000;
  Ref<SceneObject> demolationArea, stuntArea;
  Ref<Transform> LastResetPoint;

  void Awake() override;
  void OnDestroy() override;

  // The level the session's number names (clamped into Levels), or null.
  Level* CurrentLevel() const;

  // A kill that did not end the level: the next reserve car enters 0.5 s later.
  void SpanEnemy();
  // A fallen car is put at a spawn point out of the player's view.
  void SpanEnemy(SceneObject* enemyNew);
  void ActiveEnemy();
  void SpanHealthKit();
  void SpawnMissileKit();

  // Spawn-point geometry against the player's position and heading.
  Transform* GetPointNotInFront(const std::vector<Ref<Transform>>& enemies) const;
  Transform* GetEnemyInFront(const std::vector<Ref<Transform>>& enemies) const;
  Transform* GetClosestEnemy(const std::vector<Ref<Transform>>& enemies) const;

  std::string getRandomeName();
  void SetStartTime();
  void SetEndTime();

  void PlayZombieHitSound();
  void PlayPlayerHitSound();
  void PlayMissileImpactSound();
  void PlayHealthSound();

 private:
  Transform* pointForEntry() const;
  void play(const AssetRef<AudioClip>& clip);
};

}  // namespace wv
