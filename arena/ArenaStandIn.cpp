/*
 * Runs a session around one player car: Start chooses the car, fills the labels and spawns, Update
 * serves the back key and the speed label, and the car's trigger event leads to a reset. Spawn and
 * ResetCar both ask StartPose for the place, so a random pose is drawn afresh on each call.
 */
#include "arena/ArenaStandIn.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Text.h"
#include "input/Input.h"
#include "math/Random.h"
#include "physics/Collider.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/VehicleRegistry.h"
#include "vehicle/VehicleSettings.h"

namespace wv {

namespace {
const char* ModeName(MConstants::GAME_MODES m) {
  switch (m) {
    case MConstants::GAME_MODES::FREE: return "FREE";
    case MConstants::GAME_MODES::LEVEL: return "LEVEL";
    case MConstants::GAME_MODES::MULTI_PLAYER: return "MULTI_PLAYER";
    case MConstants::GAME_MODES::TRICKS: return "TRICKS";
  }
  return "?";
}
}  // namespace

std::string ArenaStandIn::ModeText() const {
  return Str("Mode: ", ModeName(MConstants::CurrentGameMode), "   Level: ", MConstants::CurrentLevelNumber);
}

Transform* ArenaStandIn::StartPose() const {
  // Without its own start, a MULTI_PLAYER session falls through to the random choice below.
  if (MConstants::CurrentGameMode == MConstants::GAME_MODES::MULTI_PLAYER && multiPlayerStart)
    return multiPlayerStart.get();
  if (startPoses.empty()) return nullptr;
  int n = static_cast<int>(startPoses.size());
  if (MConstants::CurrentGameMode == MConstants::GAME_MODES::LEVEL) {
    // Levels count from 1 and are held within the list: with 5 poses, level 0 uses entry 0 and
    // level 9 uses entry 4.
    int level = std::clamp(MConstants::CurrentLevelNumber, 1, n);
    return startPoses[static_cast<size_t>(level - 1)].get();
  }
  // Free driving and tricks start at a random level's start pose.
  return startPoses[static_cast<size_t>(Random::Range(0, n))].get();
}

void ArenaStandIn::Start() {
  // As the level's car spawner will: the Fun behaviour, and the profile's car.
  VehicleSettings::SetBehaviour(BehaviourType::Fun);
  // The profile counts cars from 1, so a selection of 3 becomes index 2. Without a profile store
  // the component's own index stands.
  if (PlayerDataController* store = PlayerDataController::Instance)
    selectedVehicleIndex = store->playerData.CurrentSelectedVehicle - 1;
  if (modeLabel) modeLabel->SetText(ModeText());
  if (hintLabel)
    hintLabel->SetText("W/S or arrows: drive   A/D: steer   Shift: nitro   Ctrl: handbrake   C: look back   Esc: menu");
  Debug::Log("Arena: " + ModeText());
  Spawn();
}

void ArenaStandIn::Spawn() {
  if (selectableVehicles.empty()) return;
  int index = selectedVehicleIndex;
  // An index outside the list, such as -1 from a stored 0, falls back to the first car.
  if (index < 0 || index >= static_cast<int>(selectableVehicles.size())) index = 0;
  const AssetRef<Template>& car = selectableVehicles[static_cast<size_t>(index)];
  Transform* pose = StartPose();
  if (!car || !pose) return;
  // The old car goes only once a template and a pose are known, so an early return above leaves it
  // in play.
  if (CarController* old = player_.get()) Destroy(old->gameObject());
  CarController* c = VehicleRegistry::Spawn(*car, pose->position(), pose->rotation(), true, true, true);
  player_ = c;
  if (!c) return;
  // The callback holds a Ref instead of a bare this, so it can tell when the component is gone.
  Ref<ArenaStandIn> self(this);
  listener_ = c->onTriggerEnter.AddListener([self](Collider* other) {
    if (ArenaStandIn* s = self.get()) s->onTrigger(other);
  });
}

void ArenaStandIn::onTrigger(Collider* other) {
  if (other && other->CompareTag(outOfBoundsTag)) ResetCar();
}

void ArenaStandIn::ResetCar() {
  CarController* c = player_.get();
  Transform* pose = StartPose();
  if (!c || !pose) return;
  c->Teleport(pose->position(), pose->rotation());
  c->gameObject()->SetActive(true);
}

void ArenaStandIn::Update() {
  if (Input::backKeyDown()) {
    // The banner belongs to gameplay: it must not follow the player into the menus.
    if (AdsManager* ads = AdsManager::instance) ads->RemoveBanner();
    SceneManager::LoadScene(menuScene);
    return;
  }
  if (Text* label = speedLabel.get()) {
    // Adding 0.5 rounds to the nearest whole number: 49.6 gives 50. shownSpeed_ starts at -1, so a
    // first reading of 0 is still written.
    int kmh = player_ ? static_cast<int>(player_->speed() + 0.5f) : 0;
    if (kmh != shownSpeed_) {
      shownSpeed_ = kmh;
      label->SetText(Str(kmh, " km/h"));
    }
  }
}

}  // namespace wv
