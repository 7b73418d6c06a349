#pragma once

namespace wv {

// How Rigidbody::AddForce interprets its vector.
enum class ForceMode {
  Force,           // newtons, applied over the physics step (mass matters)
  Acceleration,    // metres per second squared over the step (mass ignored)
  Impulse,         // newton-seconds, applied at once (mass matters)
  VelocityChange,  // metres per second, applied at once (mass ignored)
};

}  // namespace wv
