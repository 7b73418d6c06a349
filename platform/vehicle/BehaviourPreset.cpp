#include "vehicle/BehaviourPreset.h"

namespace wv {

namespace {

BehaviourPreset Make(float forward, float sideways, float rear, float handbrakeRear, bool abs, bool tcs, bool esp,
                     float espStrength, float steeringHelper, float tractionHelper, float counterSteering,
                     float angularDrag, float antiRoll, float downforce, float airStabilizer) {
  BehaviourPreset p;
  p.forwardGrip = forward;
  p.sidewaysGrip = sideways;
  p.rearSidewaysGrip = rear;
  p.handbrakeRearGrip = handbrakeRear;
  p.abs = abs;
  p.tcs = tcs;
  p.esp = esp;
  p.espStrength = espStrength;
  p.steeringHelper = steeringHelper;
  p.tractionHelper = tractionHelper;
  p.counterSteering = counterSteering;
  p.angularDrag = angularDrag;
  p.antiRoll = antiRoll;
  p.downforce = downforce;
  p.airStabilizer = airStabilizer;
  return p;
}

// Ordered by how much the car helps its driver: Simulator none, Fun the most;
// Drift trades rear grip for a car that swings out and catches itself.
const BehaviourPreset kPresets[5] = {
    //    grip: fwd   side  rear  hb    abs    tcs    esp    espK  steerH tracH counter angDrag antiRoll down air
    Make(1.0f, 1.0f, 1.0f, 0.6f, false, false, false, 0.0f, 0.0f, 0.0f, 0.0f, 0.05f, 2500, 0.5f, 0.0f),  // Simulator
    Make(1.1f, 1.15f, 1.0f, 0.5f, true, true, true, 0.4f, 0.15f, 0.3f, 0.1f, 0.1f, 5000, 3.0f, 0.1f),    // Racing
    Make(1.1f, 1.2f, 1.05f, 0.5f, true, true, true, 0.6f, 0.4f, 0.4f, 0.3f, 0.3f, 6000, 2.0f, 0.4f),     // SemiArcade
    Make(1.0f, 0.9f, 0.78f, 0.3f, true, false, false, 0.0f, 0.05f, 0.1f, 0.6f, 0.05f, 4000, 1.0f, 0.3f),  // Drift
    Make(1.3f, 1.4f, 1.1f, 0.5f, true, true, true, 0.8f, 0.7f, 0.5f, 0.4f, 0.5f, 8000, 4.0f, 0.7f),      // Fun
};

}  // namespace

const BehaviourPreset& BehaviourPreset::For(BehaviourType type) {
  static const BehaviourPreset custom;
  int i = static_cast<int>(type);
  return i >= 0 && i < 5 ? kPresets[i] : custom;
}

}  // namespace wv
