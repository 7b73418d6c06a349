/*
 * Reads and adjusts the clocks held by the running engine, so each call needs an engine to exist.
 * Seconds are kept as doubles and narrowed to float only on return, so long runs do not accumulate
 * float rounding.
 */
#include "core/Time.h"

#include "core/Engine.h"

namespace wv {

TimeState& Time::state() { return Engine::Get().time(); }

float Time::time() {
  const TimeState& t = state();
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::deltaTime() { return state().deltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float dt) {
  // A step of 0.0001 or less is ignored and the old one stays.
  if (dt > 0.0001f) state().fixedDeltaTime = dt;
}
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::timeScale() { return state().timeScale; }
void Time::SetTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(state().realtime); }
uint64_t Time::frameCount() { return state().frameCount; }
bool Time::inFixedTimeStep() { return state().inFixedStep; }

}  // namespace wv
