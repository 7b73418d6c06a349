#pragma once
// Creates, resets and wrecks the player's car through the vehicle package:
// the garage's selected car at the live level's start pose (a random level's
// in free and tricks modes), as the player's controllable vehicle with the
// engine running, with the camera following it. It also adds the arena's
// behaviours to that car (PlayerCarHooks: speed publishing, the missile
// contact, the out-of-bounds reset, air time, wind; NosController: the nitro
// flames in place of the exhaust). A vehicle switch hands
// the player another car where it stands: the cars before it are switched
// off and lose their controls; the registry, the camera, the HUD, the level
// session and the enemy cars follow the new one.
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Template.h"
#include "vehicle/BehaviourType.h"

namespace wv {

class CarController;
class PlayerCamera;
class SceneObject;

class PlayerCarSpawner : public Component {
 public:
  static inline PlayerCarSpawner* instance = nullptr;
  // The driving behaviour the player chose with InitBehavior; each start applies it.
  static inline BehaviourType playerBehaviour = BehaviourType::Fun;

  std::vector<AssetRef<Template>> selectableVehicles;  // garage car n is entry n-1
  int selectedVehicleIndex = 0;
  int selectedBehaviorIndex = 4;   // the behaviour preset SelectBehavior chose
  Ref<SceneObject> lastPosition;   // not used for any placement
  Ref<PlayerCamera> PlayerFollower;
  Ref<SceneObject> PauseMenu;
  Ref<SceneObject> MiniMap;        // the minimap panel; hidden in multiplayer
  Ref<SceneObject> enemy;          // not read
  Ref<SceneObject> Player;         // the current player car

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Spawn();
  void ResetCar();
  void reSpawnPlayer(int isRespawn);
  void switchVehicle(CarController* car);
  void SelectVehicle(int index);
  void SelectBehavior(int index);
  void InitBehavior();
  void RestartScene();
  void Quit();
  void PauseGame();
  void isReset() {}

  CarController* playerCar() const;

 private:
  // Makes `car` the one the arena follows: hooks, the level's player point, the camera.
  void adopt(CarController* car);
};

}  // namespace wv
