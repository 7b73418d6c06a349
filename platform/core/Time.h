#pragma once
// Clocks of the running engine. Game time is scaled by timeScale; real time is not.
// Inside FixedUpdate, time and deltaTime are those of the physics step.
#include <cstdint>

namespace wv {

struct TimeState {
  double time = 0;           // game seconds since start
  double fixedTime = 0;      // game time of the last physics step
  double unscaledTime = 0;   // real seconds of all frames so far
  double realtime = 0;       // real seconds since start (same clock, never paused)
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

struct Time {
  static float time();
  static float deltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float dt);
  static float fixedTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup();
  static uint64_t frameCount();
  static bool inFixedTimeStep();
  static TimeState& state();
};

}  // namespace wv
