/*
 * Decides which car the player drives, where it stands and what is attached to it. Outside
 * multiplayer Start reads the chosen car and calls Spawn; switchVehicle takes in a car that
 * already exists. Both end in adopt, which ties a car to the camera, the level session, ramming
 * damage and the HUD, so a new way of getting a car must go through it too. ResetCar moves the
 * current car without replacing it, and a behaviour change reloads the scene.
 */
#include "arena/PlayerCarSpawner.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "arena/HudMenuManager.h"
#include "arena/Level.h"
#include "arena/LevelsManager.h"
#include "arena/NosController.h"
#include "arena/PlayerCarHooks.h"
#include "combat/PlayerDamage.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Transform.h"
#include "core/TypeRegistry.h"
#include "math/Random.h"
#include "physics/Rigidbody.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "vehicle/CarController.h"
#include "vehicle/PlayerCamera.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/VehicleSettings.h"

namespace wv {

namespace {

using Mode = MConstants::GAME_MODES;

// The start pose of a uniformly random level.
Transform* RandomLevelStart() {
  // Null when there is no session, no levels, an empty slot or a level without a start pose, so
  // callers need a fallback. The index is used unchecked: with 5 levels Range must give 0 to 4.
  LevelsManager* levels = LevelsManager::instance;
  if (!levels || levels->Levels.empty()) return nullptr;
  int i = Random::Range(0, static_cast<int>(levels->Levels.size()));
  Level* l = levels->Levels[static_cast<size_t>(i)].get();
  return l ? l->LastKnownPosition.get() : nullptr;
}

// The first component of the registered type `typeName` in the tree, inactive ones too.
Component* FindByTypeName(SceneObject* root, const std::string& typeName) {
  // Matching on the registered name lets the explosion effect be used without its class being
  // known here.
  if (!root) return nullptr;
  for (Component* c : root->GetComponentsInChildren<Component>(true))
    if (c->typeInfo() && c->typeInfo()->name == typeName) return c;
  return nullptr;
}

}  // namespace

void PlayerCarSpawner::Awake() { instance = this; }

void PlayerCarSpawner::OnDestroy() {
  // A newer spawner may have taken `instance` already; the end of the old one must not clear it.
  if (instance == this) instance = nullptr;
}

void PlayerCarSpawner::Start() {
  // The behaviour the player chose (InitBehavior) holds across the reload it causes.
  VehicleSettings::SetBehaviour(playerBehaviour);
  // The stored number counts from 1, so 3 becomes index 2; a stored 0 gives -1, which Spawn turns
  // into 0.
  if (PlayerDataController* store = PlayerDataController::Instance)
    selectedVehicleIndex = store->playerData.CurrentSelectedVehicle - 1;
  if (MConstants::CurrentGameMode == Mode::MULTI_PLAYER) {
    if (SceneObject* map = MiniMap.get()) map->SetActive(false);
  } else {
    Spawn();
  }
  if (AdsManager* ads = AdsManager::instance) {
    ads->RequestBanner();
    ads->RequestInterstitial();
  }
}

CarController* PlayerCarSpawner::playerCar() const {
  SceneObject* p = Player.get();
  return p ? p->GetComponent<CarController>() : nullptr;
}

void PlayerCarSpawner::Spawn() {
  if (MConstants::CurrentLevelNumber > MConstants::MaxLevelNumbers)
    MConstants::CurrentLevelNumber = MConstants::MaxLevelNumbers;
  LevelsManager* levels = LevelsManager::instance;
  Transform* start = nullptr;
  if (MConstants::CurrentGameMode == Mode::LEVEL) {
    if (Level* l = levels ? levels->CurrentLevel() : nullptr) start = l->LastKnownPosition.get();
  } else {
    start = RandomLevelStart();
  }
  Vector3 position = start ? start->position() : transform()->position();
  Quaternion rotation = start ? start->rotation() : transform()->rotation();
  // A car already being driven outranks the start pose, so the replacement appears where it stood.
  // A position of exactly zero is not taken as a real place, and the camera's pose is used if
  // there is one.
  if (CarController* active = VehicleRegistry::activePlayerVehicle()) {
    position = active->transform()->position();
    rotation = active->transform()->rotation();
    if (position == Vector3::zero())
      if (PlayerCamera* cam = VehicleRegistry::activePlayerCamera()) {
        position = cam->transform()->position();
        rotation = cam->transform()->rotation();
      }
    Destroy(active->gameObject());
  }
  if (selectableVehicles.empty()) return;
  int index = selectedVehicleIndex;
  if (index < 0 || index >= static_cast<int>(selectableVehicles.size())) index = 0;
  const AssetRef<Template>& tmpl = selectableVehicles[static_cast<size_t>(index)];
  if (!tmpl) return;
  CarController* car = VehicleRegistry::Spawn(*tmpl, position, rotation, true, true, true);
  if (!car) return;
  adopt(car);
}

void PlayerCarSpawner::adopt(CarController* car) {
  // The checks let adopt run again on the same car without doubling its components.
  if (!car->GetComponent<PlayerCarHooks>()) car->gameObject()->AddComponent<PlayerCarHooks>();
  // Nitro flames in place of the exhaust while the nitro burns.
  if (!car->GetComponent<NosController>()) {
    auto* nos = car->gameObject()->AddComponent<NosController>();
    nos->carController = car;
    // A missing child leaves its Ref empty, and NosController skips it.
    if (Transform* t = car->transform()->Find("NitroFlames")) nos->nosParticles = t->gameObject();
    if (Transform* t = car->transform()->Find("Exhaust")) nos->defaultParticles = t->gameObject();
  }
  if (LevelsManager* levels = LevelsManager::instance) levels->player = car->transform();
  Player = car->gameObject();
  // Its ramming values are the ones enemy cars now take damage by.
  if (PlayerDamage* ram = car->GetComponent<PlayerDamage>()) PlayerDamage::instance = ram;
  if (PlayerCamera* follower = PlayerFollower.get()) follower->SetTarget(car);
  if (HudMenuManager* hud = HudMenuManager::instance) hud->RefreshMissileStats();
}

void PlayerCarSpawner::ResetCar() {
  Invoke("isReset", 0.1f);
  Vector3 position;
  Quaternion rotation;
  LevelsManager* levels = LevelsManager::instance;
  Transform* reset = levels ? levels->LastResetPoint.get() : nullptr;
  // Needs both level mode and a recorded point; otherwise a random level's start serves, in level
  // mode too.
  if (MConstants::CurrentGameMode == Mode::LEVEL && reset) {
    position = reset->position();
    // Half a turn about the point's own vertical: a point heading 30 degrees puts the car at 210.
    rotation = reset->rotation() * Quaternion::Euler(0, 180, 0);
  } else if (Transform* start = RandomLevelStart()) {
    position = start->position();
    rotation = start->rotation();
  } else {
    return;
  }
  CarController* car = VehicleRegistry::activePlayerVehicle();
  if (!car) return;
  car->Teleport(position, rotation);
  car->gameObject()->SetActive(true);
}

void PlayerCarSpawner::reSpawnPlayer(int /*isRespawn*/) {
  // Only plays the explosion: no car is moved or made. The effect is copied so the original can
  // serve again, detached so it does not follow the car, and switched on before Explode is called
  // by name.
  Component* effect = FindByTypeName(Player.get(), "ExplosionController");
  if (!effect) return;
  Transform* at = effect->transform();
  SceneObject* copy = SceneObject::Instantiate(effect->gameObject(), at->position(), at->rotation());
  if (!copy) return;
  copy->transform()->SetParent(nullptr);
  copy->SetActive(true);
  if (Component* c = FindByTypeName(copy, "ExplosionController")) c->CallMethod("Explode", {});
}

void PlayerCarSpawner::switchVehicle(CarController* car) {
  if (!car) return;
  // Every car the player could drive goes: switched off and no longer
  // controllable, so nothing (a later switch back on, the registry) hands it
  // controls again behind the new car's back.
  for (CarController* c : VehicleRegistry::FindAll())
    if (c != car && c->canControl) {
      c->SetCanControl(false);
      c->gameObject()->SetActive(false);
    }
  if (PlayerCamera* follower = PlayerFollower.get()) {
    follower->SetTarget(car);
    follower->SetEnabled(true);
  }
  car->gameObject()->SetActive(true);
  VehicleRegistry::RegisterPlayerVehicle(car, true, true);
  adopt(car);
}

// Only stored here; it takes effect at the next Spawn.
void PlayerCarSpawner::SelectVehicle(int index) { selectedVehicleIndex = index; }
void PlayerCarSpawner::SelectBehavior(int index) { selectedBehaviorIndex = index; }

void PlayerCarSpawner::InitBehavior() {
  // Checked before the cast, so a number outside 0 to 5 changes nothing and causes no reload.
  if (selectedBehaviorIndex < 0 || selectedBehaviorIndex > 5) return;
  playerBehaviour = static_cast<BehaviourType>(selectedBehaviorIndex);
  VehicleSettings::SetBehaviour(playerBehaviour);
  RestartScene();
}

void PlayerCarSpawner::RestartScene() {
  if (Scene* s = SceneManager::GetActiveScene()) SceneManager::LoadScene(s->name());
}

void PlayerCarSpawner::Quit() { Application::Quit(0); }

void PlayerCarSpawner::PauseGame() {
  // Switching the menu on is enough: PauseMenuManager's OnEnable does the pausing and mutes the
  // sound.
  if (SceneObject* menu = PauseMenu.get()) menu->SetActive(true);
}

}  // namespace wv
