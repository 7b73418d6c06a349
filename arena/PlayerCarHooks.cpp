#include "arena/PlayerCarHooks.h"

#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/PlayerCarSpawner.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "physics/Collider.h"
#include "physics/Collision.h"
#include "profile/MConstants.h"
#include "vehicle/CarController.h"

namespace wv {

namespace {
bool Online() { return MConstants::CurrentGameMode == MConstants::GAME_MODES::MULTI_PLAYER; }
}  // namespace

void PlayerCarHooks::Awake() {
  CarController* car = GetComponent<CarController>();
  car_ = car;
  if (!car) return;
  Ref<PlayerCarHooks> self(this);
  stepListener_ = car->onStep.AddListener([self](CarController& c) {
    if (PlayerCarHooks* h = self.get(); h && h->isActiveAndEnabled()) h->step(c);
  });
  contactListener_ = car->onCollisionEnter.AddListener([self](const Collision& c) {
    if (PlayerCarHooks* h = self.get(); h && h->isActiveAndEnabled()) h->contact(c);
  });
  triggerListener_ = car->onTriggerEnter.AddListener([self](Collider* other) {
    if (PlayerCarHooks* h = self.get(); h && h->isActiveAndEnabled()) h->trigger(other);
  });
}

void PlayerCarHooks::OnDestroy() {
  if (CarController* car = car_.get()) {
    car->onStep.RemoveListener(stepListener_);
    car->onCollisionEnter.RemoveListener(contactListener_);
    car->onTriggerEnter.RemoveListener(triggerListener_);
  }
}

void PlayerCarHooks::step(CarController& car) {
  const float speed = car.speed();
  HudMenuManager::PlayerSpeed = speed;
  HudMenuManager* hud = HudMenuManager::instance;
  if (speed > 50 && car.groundedWheelCount() == 0) {
    inAirTime += Time::deltaTime();
    if (inAirTime > 0.25f) {
      isInAir = true;
      if (hud) hud->UpdateAirTimeText(inAirTime * 20);
    }
  } else if (isInAir) {
    isInAir = false;
    if (hud) hud->SaveAirTime(inAirTime * 20);
    inAirTime = 0;
  }
}

void PlayerCarHooks::contact(const Collision& collision) {
  if (Online() || !collision.gameObject || !collision.gameObject->CompareTag("Missile")) return;
  if (LevelsManager* levels = LevelsManager::instance) levels->PlayMissileImpactSound();
  if (HudMenuManager* hud = HudMenuManager::instance) hud->doDamage(25);
}

void PlayerCarHooks::trigger(Collider* other) {
  if (Online() || !other || !other->CompareTag("SurfaceCollider")) return;
  if (PlayerCarSpawner* spawner = PlayerCarSpawner::instance) spawner->ResetCar();
}

}  // namespace wv
