#pragma once
// How the on-screen controls steer a phone's car; the values are the stored indices.

namespace wv {

enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2 };

}  // namespace wv
