/*
 * Turns four kinds of car sample into bytes and back, with one Write and Read pair per type. No
 * tags or field names go on the wire, so both halves of a pair must keep the same order and the
 * same encoding for each field; one swapped or missing call shifts everything after it. Read
 * returns a sample even when reading fails, and the failure is held by the reader, so a caller has
 * to look at ok() before using the result. A changed field list also changes kMinBytes in the
 * header.
 */
#include "netmatch/VehicleSamples.h"

namespace wv {

// A vector takes 12 bytes and the quaternion 16, so 12 + 16 + 12 + 12 makes the 52 of kMinBytes.
void NetCodec<VehicleTransform>::Write(NetWriter& w, const VehicleTransform& t) {
  w.WriteVector3(t.position);
  w.WriteQuaternion(t.rotation);
  w.WriteVector3(t.rigidLinearVelocity);
  w.WriteVector3(t.rigidAngularVelocity);
}

VehicleTransform NetCodec<VehicleTransform>::Read(NetReader& r) {
  VehicleTransform t;
  t.position = r.ReadVector3();
  t.rotation = r.ReadQuaternion();
  t.rigidLinearVelocity = r.ReadVector3();
  t.rigidAngularVelocity = r.ReadVector3();
  return t;
}

void NetCodec<VehicleInput>::Write(NetWriter& w, const VehicleInput& v) {
  w.WriteFloat(v.gasInput);
  w.WriteFloat(v.brakeInput);
  w.WriteFloat(v.steerInput);
  w.WriteFloat(v.handbrakeInput);
  w.WriteFloat(v.boostInput);
  w.WriteFloat(v.clutchInput);
  w.WriteFloat(v.idleInput);
  // Packed integers vary in length and take at least one byte each, so this sample has no fixed
  // size: 28 + 2 + 1 + 4 + 2 = 37 bytes is its minimum.
  w.WritePackedInt32(v.gear);
  w.WritePackedInt32(v.direction);
  w.WriteBool(v.changingGear);
  w.WriteFloat(v.fuelInput);
  w.WriteBool(v.engineRunning);
  w.WriteBool(v.canGoReverseNow);
}

VehicleInput NetCodec<VehicleInput>::Read(NetReader& r) {
  VehicleInput v;
  v.gasInput = r.ReadFloat();
  v.brakeInput = r.ReadFloat();
  v.steerInput = r.ReadFloat();
  v.handbrakeInput = r.ReadFloat();
  v.boostInput = r.ReadFloat();
  v.clutchInput = r.ReadFloat();
  v.idleInput = r.ReadFloat();
  v.gear = r.ReadPackedInt32();
  v.direction = r.ReadPackedInt32();
  v.changingGear = r.ReadBool();
  v.fuelInput = r.ReadFloat();
  v.engineRunning = r.ReadBool();
  v.canGoReverseNow = r.ReadBool();
  return v;
}

void NetCodec<VehicleLights>::Write(NetWriter& w, const VehicleLights& v) {
  w.WriteBool(v.lowBeamHeadLightsOn);
  w.WriteBool(v.highBeamHeadLightsOn);
  w.WriteInt32(static_cast<int32_t>(v.indicatorsOn));
}

VehicleLights NetCodec<VehicleLights>::Read(NetReader& r) {
  VehicleLights v;
  v.lowBeamHeadLightsOn = r.ReadBool();
  v.highBeamHeadLightsOn = r.ReadBool();
  int32_t mode = r.ReadInt32();
  // The ok() test keeps the range check off a value whose own read failed. A mode of 3 passes; 4
  // or -1 is refused as BadValue.
  if (r.ok() && (mode < 0 || mode > 3)) r.Fail(NetRefusal::BadValue);
  // Casting an out-of-range number would give an IndicatorsOn without a named value, so a failed
  // reader yields Off instead.
  v.indicatorsOn = static_cast<IndicatorsOn>(r.ok() ? mode : 0);
  return v;
}

void NetCodec<VehicleConfigurations>::Write(NetWriter& w, const VehicleConfigurations& v) {
  w.WritePackedInt32(v.gear);
  w.WritePackedInt32(v.direction);
  w.WriteBool(v.changingGear);
  w.WriteBool(v.semiAutomaticGear);
  w.WriteFloat(v.fuelInput);
  w.WriteBool(v.engineRunning);
  // Variable in length: kMinBytes counts just 2 bytes for it, the size when there are no cambers.
  w.WriteFloatArray(v.cambers);
  w.WriteBool(v.applyEngineTorqueToExtraRearWheelColliders);
  w.WriteInt32(static_cast<int32_t>(v.wheelTypeChoise));
  w.WriteFloat(v.biasedWheelTorque);
  w.WriteBool(v.canGoReverseNow);
  // The order inside the braces is the wire order; Read takes these five one by one in the same
  // sequence.
  for (float f : {v.engineTorque, v.brakeTorque, v.minEngineRPM, v.maxEngineRPM, v.engineInertia}) w.WriteFloat(f);
  w.WriteBool(v.useRevLimiter);
  w.WriteBool(v.useExhaustFlame);
  w.WriteBool(v.useClutchMarginAtFirstGear);
  w.WriteFloat(v.highspeedsteerAngle);
  w.WriteFloat(v.highspeedsteerAngleAtspeed);
  w.WriteFloat(v.antiRollFrontHorizontal);
  w.WriteFloat(v.antiRollRearHorizontal);
  w.WriteFloat(v.antiRollVertical);
  w.WriteFloat(v.maxspeed);
  w.WriteFloat(v.engineHeat);
  w.WriteFloat(v.engineHeatMultiplier);
  w.WritePackedInt32(v.totalGears);
  w.WriteFloat(v.gearShiftingDelay);
  w.WriteFloat(v.gearShiftingThreshold);
  w.WriteFloat(v.clutchInertia);
  w.WriteBool(v.NGear);
  w.WriteFloat(v.launched);
  for (bool b : {v.ABS, v.TCS, v.ESP, v.steeringHelper, v.tractionHelper, v.applyCounterSteering, v.useNOS, v.useTurbo})
    w.WriteBool(b);
}

VehicleConfigurations NetCodec<VehicleConfigurations>::Read(NetReader& r) {
  VehicleConfigurations v;
  v.gear = r.ReadPackedInt32();
  v.direction = r.ReadPackedInt32();
  v.changingGear = r.ReadBool();
  v.semiAutomaticGear = r.ReadBool();
  v.fuelInput = r.ReadFloat();
  v.engineRunning = r.ReadBool();
  v.cambers = r.ReadFloatArray();
  v.applyEngineTorqueToExtraRearWheelColliders = r.ReadBool();
  int32_t wheels = r.ReadInt32();
  // Reading goes on after a refusal, so the fields that follow mean nothing unless ok() still
  // holds at the end.
  if (r.ok() && (wheels < 0 || wheels > 3)) r.Fail(NetRefusal::BadValue);
  // The fallback is 1, RWD, the same as the member's default; 0 would mean FWD.
  v.wheelTypeChoise = static_cast<SampleWheelType>(r.ok() ? wheels : 1);
  v.biasedWheelTorque = r.ReadFloat();
  v.canGoReverseNow = r.ReadBool();
  v.engineTorque = r.ReadFloat();
  v.brakeTorque = r.ReadFloat();
  v.minEngineRPM = r.ReadFloat();
  v.maxEngineRPM = r.ReadFloat();
  v.engineInertia = r.ReadFloat();
  v.useRevLimiter = r.ReadBool();
  v.useExhaustFlame = r.ReadBool();
  v.useClutchMarginAtFirstGear = r.ReadBool();
  v.highspeedsteerAngle = r.ReadFloat();
  v.highspeedsteerAngleAtspeed = r.ReadFloat();
  v.antiRollFrontHorizontal = r.ReadFloat();
  v.antiRollRearHorizontal = r.ReadFloat();
  v.antiRollVertical = r.ReadFloat();
  v.maxspeed = r.ReadFloat();
  v.engineHeat = r.ReadFloat();
  v.engineHeatMultiplier = r.ReadFloat();
  v.totalGears = r.ReadPackedInt32();
  v.gearShiftingDelay = r.ReadFloat();
  v.gearShiftingThreshold = r.ReadFloat();
  v.clutchInertia = r.ReadFloat();
  v.NGear = r.ReadBool();
  v.launched = r.ReadFloat();
  v.ABS = r.ReadBool();
  v.TCS = r.ReadBool();
  v.ESP = r.ReadBool();
  v.steeringHelper = r.ReadBool();
  v.tractionHelper = r.ReadBool();
  v.applyCounterSteering = r.ReadBool();
  v.useNOS = r.ReadBool();
  v.useTurbo = r.ReadBool();
  return v;
}

}  // namespace wv
