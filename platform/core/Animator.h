#pragma once
// A small animation state machine on an object. Each state plays for its
// length (looping or not), turning named child objects by keyframed Euler
// angles over its time, and calls methods by name on the object's components
// at set moments (animation events, as content binds them). Triggers move it
// from one state to another along the transitions; a state that does not loop
// goes on to its `next` state when it ends. It runs in game time.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "math/AnimationCurve.h"

namespace wv {

struct AnimationTrack {
  std::string path;  // child object it turns, from the animator's object
  AnimationCurve x, y, z;  // local Euler angles (degrees) over the state's time
};

struct AnimationEvent {
  float time = 0;
  std::string method;  // called on every component of the object that has it
};

struct AnimatorState {
  std::string name;
  float length = 1;
  bool loop = true;
  std::string next;  // where a state that does not loop goes when it ends
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
};

struct AnimatorTransition {
  std::string from;  // "" for any state
  std::string trigger;
  std::string to;
};

class Animator : public Component {
 public:
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string entryState;  // "" for the first state
  float speed = 1;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void Play(const std::string& state);
  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }

  void Start() override;
  void Update() override;

 private:
  const AnimatorState* find(const std::string& name) const;
  void enter(const std::string& name);
  void pose(const AnimatorState& s, float t);
  std::string current_;
  float time_ = 0;
  std::vector<std::string> triggers_;
};

// Registers the animator and its data types (called by RegisterCoreTypes).
void RegisterAnimatorTypes();

}  // namespace wv
