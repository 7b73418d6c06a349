/*
 * Runs a state machine whose states are looked up by name. Each Update takes at most one triggered
 * transition, advances the clock, poses the children, sends the due events and then moves on to a
 * follow-up state. Changes of state go through enter, which resets the time and applies the pose
 * at 0. Triggers wait in triggers_ until a transition uses them or ResetTrigger removes them.
 */
#include "core/Animator.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/TypeRegistry.h"

namespace wv {

const AnimatorState* Animator::find(const std::string& name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::SetTrigger(const std::string& name) {
  // Setting a waiting trigger again has no effect, so it can drive only one transition.
  if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { std::erase(triggers_, name); }

void Animator::Play(const std::string& state) {
  // An unknown name leaves the current state running, while the current state's own name restarts
  // it.
  if (find(state)) enter(state);
}

void Animator::enter(const std::string& name) {
  current_ = name;
  time_ = 0;
  if (const AnimatorState* s = find(name)) pose(*s, 0);
}

void Animator::Start() {
  // A state chosen by Play before Start is kept.
  if (current_.empty()) enter(entryState.empty() && !states.empty() ? states.front().name : entryState);
}

void Animator::pose(const AnimatorState& s, float t) {
  for (const AnimationTrack& track : s.tracks)
    if (Transform* part = transform()->Find(track.path))
      part->SetLocalEulerAngles(Vector3(track.x.Evaluate(t), track.y.Evaluate(t), track.z.Evaluate(t)));
}

void Animator::Update() {
  // A trigger that a transition from here takes is used up.
  for (const AnimatorTransition& tr : transitions) {
    // List order is priority: the first transition that fits wins.
    if (!tr.from.empty() && tr.from != current_) continue;
    auto it = std::find(triggers_.begin(), triggers_.end(), tr.trigger);
    // A transition to an unknown state is passed over and its trigger stays waiting.
    if (it == triggers_.end() || !find(tr.to)) continue;
    triggers_.erase(it);
    enter(tr.to);
    break;
  }
  const AnimatorState* s = find(current_);
  if (!s) return;
  float before = time_;
  time_ += Time::deltaTime() * speed;
  // The floor keeps fmod's divisor above zero for a state of length 0.
  float length = std::max(s->length, 1e-3f);
  // Events whose moment passed in this frame (a loop that wraps fires those after the wrap too).
  std::vector<std::string> due;
  for (const AnimationEvent& e : s->events) {
    // The range includes its start but not its end. In a loop of length 1 going from 0.9 to 1.1,
    // an event at 0.95 matches here and one at 0.05 matches the wrap test below, as 0.05 < 0.1.
    if (e.time >= before && e.time < time_) due.push_back(e.method);
    else if (s->loop && time_ >= length && e.time < time_ - length) due.push_back(e.method);
  }
  std::string state = current_;
  if (time_ >= length) {
    if (s->loop) time_ = std::fmod(time_, length);
    else if (!s->next.empty() && find(s->next)) state = s->next;
    else time_ = length;
  }
  pose(*s, std::min(time_, length));
  for (const std::string& m : due) gameObject()->SendMessage(m);
  if (state != current_) enter(state);
}

// The registered names are plain strings, so renaming a C++ member does not change them.
void RegisterAnimatorTypes() {
  auto& r = TypeRegistry::Get();
  r.StructType<AnimationTrack>("AnimationTrack")
      .field("path", &AnimationTrack::path)
      .field("x", &AnimationTrack::x)
      .field("y", &AnimationTrack::y)
      .field("z", &AnimationTrack::z);
  r.StructType<AnimationEvent>("AnimationEvent")
      .field("time", &AnimationEvent::time)
      .field("method", &AnimationEvent::method);
  r.StructType<AnimatorState>("AnimatorState")
      .field("name", &AnimatorState::name)
      .field("length", &AnimatorState::length)
      .field("loop", &AnimatorState::loop)
      .field("next", &AnimatorState::next)
      .field("tracks", &AnimatorState::tracks)
      .field("events", &AnimatorState::events);
  r.StructType<AnimatorTransition>("AnimatorTransition")
      .field("from", &AnimatorTransition::from)
      .field("trigger", &AnimatorTransition::trigger)
      .field("to", &AnimatorTransition::to);
  r.ComponentType<Animator>("Animator")
      .field("states", &Animator::states)
      .field("transitions", &Animator::transitions)
      .field("entryState", &Animator::entryState)
      .field("speed", &Animator::speed)
      .method("SetTrigger", &Animator::SetTrigger)
      .method("ResetTrigger", &Animator::ResetTrigger)
      .method("Play", &Animator::Play);
}

}  // namespace wv
