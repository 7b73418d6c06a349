#pragma once
// The samples a networked car streams, as items of its replicated lists, with
// their wire encodings: floats and vectors little-endian, gear and direction
// packed, the indicator mode as a 4-byte integer, cambers as a counted float array.
#include <cstdint>
#include <vector>

#include "math/Quaternion.h"
#include "math/Vector3.h"
#include "netlayer/NetCodec.h"

namespace wv {

// One pose sample: 52 bytes on the wire.
struct VehicleTransform {
  Vector3 position;
  Quaternion rotation;
  Vector3 rigidLinearVelocity;
  Vector3 rigidAngularVelocity;
};

struct VehicleInput {
  float gasInput = 0, brakeInput = 0, steerInput = 0, handbrakeInput = 0, boostInput = 0, clutchInput = 0,
        idleInput = 0;
  int32_t gear = 0;
  int32_t direction = 1;
  bool changingGear = false;
  float fuelInput = 1;
  bool engineRunning = false;
  bool canGoReverseNow = false;
};

// Off = 0, Right = 1, Left = 2, All = 3.
enum class IndicatorsOn : int32_t { Off = 0, Right = 1, Left = 2, All = 3 };

struct VehicleLights {
  bool lowBeamHeadLightsOn = false;
  bool highBeamHeadLightsOn = false;
  IndicatorsOn indicatorsOn = IndicatorsOn::Off;
};

// FWD = 0, RWD = 1, AWD = 2, BIASED = 3.
enum class SampleWheelType : int32_t { FWD = 0, RWD = 1, AWD = 2, BIASED = 3 };

// The vehicle controller's tuning values, in wire order.
struct VehicleConfigurations {
  int32_t gear = 0;
  int32_t direction = 1;
  bool changingGear = false;
  bool semiAutomaticGear = false;
  float fuelInput = 1;
  bool engineRunning = false;
  std::vector<float> cambers;
  bool applyEngineTorqueToExtraRearWheelColliders = false;
  SampleWheelType wheelTypeChoise = SampleWheelType::RWD;
  float biasedWheelTorque = 0;
  bool canGoReverseNow = false;
  float engineTorque = 0, brakeTorque = 0, minEngineRPM = 0, maxEngineRPM = 0, engineInertia = 0;
  bool useRevLimiter = false, useExhaustFlame = false, useClutchMarginAtFirstGear = false;
  float highspeedsteerAngle = 0, highspeedsteerAngleAtspeed = 0;
  float antiRollFrontHorizontal = 0, antiRollRearHorizontal = 0, antiRollVertical = 0;
  float maxspeed = 0, engineHeat = 0, engineHeatMultiplier = 0;
  int32_t totalGears = 0;
  float gearShiftingDelay = 0, gearShiftingThreshold = 0, clutchInertia = 0;
  bool NGear = false;
  float launched = 0;
  bool ABS = false, TCS = false, ESP = false, steeringHelper = false, tractionHelper = false,
       applyCounterSteering = false, useNOS = false, useTurbo = false;
};

template <>
struct NetCodec<VehicleTransform> {
  static constexpr size_t kMinBytes = 52;
  static void Write(NetWriter& w, const VehicleTransform& t);
  static VehicleTransform Read(NetReader& r);
};

template <>
struct NetCodec<VehicleInput> {
  static constexpr size_t kMinBytes = 7 * 4 + 2 + 1 + 4 + 2;
  static void Write(NetWriter& w, const VehicleInput& v);
  static VehicleInput Read(NetReader& r);
};

template <>
struct NetCodec<VehicleLights> {
  static constexpr size_t kMinBytes = 6;
  static void Write(NetWriter& w, const VehicleLights& v);
  static VehicleLights Read(NetReader& r);
};

template <>
struct NetCodec<VehicleConfigurations> {
  static constexpr size_t kMinBytes = 2 + 1 + 1 + 4 + 1 + 2 + 1 + 4 + 4 + 1 + 5 * 4 + 3 + 2 * 4 + 3 * 4 + 3 * 4 + 1 +
                                      3 * 4 + 1 + 4 + 8;
  static void Write(NetWriter& w, const VehicleConfigurations& v);
  static VehicleConfigurations Read(NetReader& r);
};

}  // namespace wv
