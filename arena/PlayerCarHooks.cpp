/*
 * Awake hangs four listeners on the car it shares an object with, and each passes its event to a
 * private method while this component is enabled. The step listener does the timed work: HUD
 * speed, air time, then forces. For wind, the trigger events only record the area; the force
 * itself comes from the step, so it is renewed while inWind holds. The listener ids kept by Awake
 * are what OnDestroy needs to detach again.
 */
#include "arena/PlayerCarHooks.h"

#include "arena/HudMenuManager.h"
#include "arena/LevelsManager.h"
#include "arena/PlayerCarSpawner.h"
#include "arena/WindArea.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "physics/Collider.h"
#include "physics/Collision.h"
#include "physics/Rigidbody.h"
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
  // The listeners hold a Ref, not `this`, so one called after the hooks are gone finds null and
  // does nothing.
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
  exitListener_ = car->onTriggerExit.AddListener([self](Collider* other) {
    if (PlayerCarHooks* h = self.get(); h && h->isActiveAndEnabled()) h->leave(other);
  });
}

void PlayerCarHooks::OnDestroy() {
  // The car may already be gone, and then there is nothing to detach from.
  if (CarController* car = car_.get()) {
    car->onStep.RemoveListener(stepListener_);
    car->onCollisionEnter.RemoveListener(contactListener_);
    car->onTriggerEnter.RemoveListener(triggerListener_);
    car->onTriggerExit.RemoveListener(exitListener_);
  }
}

void PlayerCarHooks::step(CarController& car) {
  const float speed = car.speed();
  const float dt = Time::deltaTime();
  const bool airborne = car.groundedWheelCount() == 0;
  HudMenuManager::PlayerSpeed = speed;
  HudMenuManager* hud = HudMenuManager::instance;
  // Both conditions must hold for time to count. Still airborne at 50 km/h or less, a spell not
  // yet past 0.25 s keeps its sum until a wheel touches, while a longer one is reported at once.
  if (speed > 50 && airborne) {
    inAirTime += dt;
    if (inAirTime > 0.25f) {
      isInAir = true;
      if (hud) hud->UpdateAirTimeText(inAirTime * 20);
    }
  } else if (isInAir) {
    isInAir = false;
    lastAirTime = inAirTime;
    ++timedJumps;
    // A jump of 1.5 s is reported as 30.
    if (hud) hud->SaveAirTime(inAirTime * 20);
    inAirTime = 0;
  } else if (!airborne) {
    // A hop too short to show is over once the car is back on its wheels: it
    // is not added to the next jump.
    inAirTime = 0;
  }

  Rigidbody* body = car.rigidbody();
  if (!body) return;
  // Online, an airborne car is pushed back down after a moment in the air.
  if (Online()) {
    pushAirborne_ = airborne ? pushAirborne_ + dt : 0.0f;
    // Scaled by mass, the push gives light and heavy cars the same acceleration. With 0.02 s steps
    // it starts on the second airborne step, at 0.04 s.
    if (pushAirborne_ > 0.025f) body->AddForce(Vector3::down() * (body->mass * 100));
  }
  if (inWind)
    if (WindArea* wind = windArea.get()) body->AddForce(wind->direction * wind->strength);
}

void PlayerCarHooks::contact(const Collision& collision) {
  if (Online() || !collision.gameObject || !collision.gameObject->CompareTag("Missile")) return;
  if (LevelsManager* levels = LevelsManager::instance) levels->PlayMissileImpactSound();
  if (HudMenuManager* hud = HudMenuManager::instance) hud->doDamage(25);
}

void PlayerCarHooks::trigger(Collider* other) {
  if (!other) return;
  if (WindArea* wind = other->GetComponent<WindArea>()) {
    windArea = wind;
    inWind = true;
  }
  if (Online() || !other->CompareTag("SurfaceCollider")) return;
  if (PlayerCarSpawner* spawner = PlayerCarSpawner::instance) spawner->ResetCar();
}

void PlayerCarHooks::leave(Collider* other) {
  if (other && other->GetComponent<WindArea>()) inWind = false;
}

}  // namespace wv
