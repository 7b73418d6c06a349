#pragma once

namespace wv {

// A wheel's suspension spring. targetPosition is where along its travel the
// suspension comes to rest under the body's weight: 0 fully extended,
// 1 fully compressed.
struct JointSpring {
  float spring = 35000.0f;  // newtons per metre
  float damper = 4500.0f;   // newtons per metre per second
  float targetPosition = 0.5f;
};

}  // namespace wv
