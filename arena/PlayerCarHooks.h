#pragma once
// The arena's behaviours on the player's car, attached through the vehicle
// package's hooks: it publishes the car's speed to the HUD every physics step,
// takes 25 damage (with the impact sound) from anything tagged "Missile", puts
// the car back at the reset point when it falls into an out-of-bounds volume
// ("SurfaceCollider"), pushes the car with the wind of a WindArea it is in,
// pushes an airborne car down in online matches, and measures air time for
// the HUD: airborne seconds above 50 km/h, reported as seconds x 20 once a
// spell passes 0.25 s. A shorter spell is not shown and not kept: each jump
// is timed on its own.
#include "core/Component.h"
#include "core/Object.h"

namespace wv {

class CarController;
class Collider;
class Collision;
class WindArea;

class PlayerCarHooks : public Component {
 public:
  float inAirTime = 0;  // airborne seconds not yet reported
  bool isInAir = false; // an air time is on the HUD
  bool inWind = false;  // inside a wind area
  Ref<WindArea> windArea;  // the wind area last entered

  // The last timed jump (seconds airborne) and how many have been timed.
  float lastAirTime = 0;
  int timedJumps = 0;

  void Awake() override;
  void OnDestroy() override;

 private:
  void step(CarController& car);
  void contact(const Collision& collision);
  void trigger(Collider* other);
  void leave(Collider* other);

  Ref<CarController> car_;
  int stepListener_ = 0, contactListener_ = 0, triggerListener_ = 0, exitListener_ = 0;
  float pushAirborne_ = 0;  // seconds airborne in this spell, for the online push
};

}  // namespace wv
