#pragma once
// The handling assists and grip factors of a driving behaviour. A car keeps
// its own set (its Custom behaviour, from its template); the global preset
// (VehicleSettings) replaces it with one of the fixed sets below. What stays
// the car's own under every preset: mass, engine, gears, tyres, steering lock.
#include "vehicle/BehaviourType.h"

namespace wv {

struct BehaviourPreset {
  // Grip: multiples of each wheel's own tyre stiffness.
  float forwardGrip = 1;
  float sidewaysGrip = 1;
  float rearSidewaysGrip = 1;  // on top of sidewaysGrip, rear axle only
  float handbrakeRearGrip = 0.5f;  // rear sideways grip left with the handbrake fully on
  // Electronic aids.
  bool abs = true;   // eases a brake that locks its wheel
  bool tcs = true;   // eases a motor that spins its wheel
  bool esp = false;  // brakes a yaw that runs ahead of the steering
  float espStrength = 0.5f;
  // Steering assists, 0..1.
  float steeringHelper = 0.1f;  // turns the velocity with the heading (the car goes where it points)
  float tractionHelper = 0.1f;  // takes steering back while the front tyres slide
  float counterSteering = 0.1f; // steers into a slide on its own
  // Body.
  float angularDrag = 0.1f;    // the body's angular drag
  float antiRoll = 3000;       // newtons per metre of travel difference across an axle
  float downforce = 1;         // newtons per (m/s)^2, pressing the car down
  float airStabilizer = 0.2f;  // 0..1: how firmly the car levels itself in the air

  // The fixed set of a preset; Custom has none (the car keeps its own).
  static const BehaviourPreset& For(BehaviourType type);
};

}  // namespace wv
