/*
 * Advances the angle by frame time and derives the whole pose from it, so the distance never
 * drifts.
 */
#include "menus/GarageOrbitCamera.h"

#include <cmath>

#include "core/Time.h"
#include "core/Transform.h"
#include "math/Mathf.h"
#include "math/Quaternion.h"

namespace wv {

void GarageOrbitCamera::Update() {
  angle += degreesPerSecond * Time::deltaTime();
  place();
}

void GarageOrbitCamera::place() {
  float a = angle * Mathf::Deg2Rad;
  // Angle 0 puts the eye on the -z side, 90 on +x.
  Vector3 eye = center + Vector3(std::sin(a) * distance, height, -std::cos(a) * distance);
  transform()->SetPosition(eye);
  transform()->SetRotation(Quaternion::LookRotation(center - eye, Vector3::up()));
}

}  // namespace wv
