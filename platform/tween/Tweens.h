#pragma once
// The value-tween service: a tween runs from `from` to `to` over `duration`
// seconds after `delay`, eased, once or looping, in game time or (with
// ignoreTimeScale) in real time. In the first frame past the delay it calls
// onStart and then onUpdate(from), and its own clock starts there; each
// frame after that onUpdate(value); at the end of a
// run that does not loop, onUpdate(to) and onComplete. A tween belongs to a
// component and ends silently with it. Tweens advance at the start of each
// frame, before the components' updates.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Engine.h"
#include "core/Object.h"
#include "tween/Easing.h"

namespace wv {

class Component;

enum class LoopType { None, Loop, PingPong };

struct TweenSettings {
  float from = 0, to = 1;
  float delay = 0;     // seconds before the tween starts
  float duration = 1;  // seconds of one run (0 or less: jumps to `to`)
  LoopType loop = LoopType::None;
  EaseType ease = EaseType::Linear;
  bool ignoreTimeScale = false;
};

struct TweenCallbacks {
  std::function<void()> onStart;
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;
};

struct TweenId {
  uint64_t value = 0;
  bool valid() const { return value != 0; }
  bool operator==(const TweenId&) const = default;
};

class Tweens : public EngineService {
 public:
  // The running engine's service, installed on first use.
  static Tweens& Get();

  TweenId Start(Component* owner, const TweenSettings& settings, TweenCallbacks callbacks);
  void Cancel(TweenId id);
  void CancelAll(const Component* owner);
  // Waiting for its delay or running.
  bool IsRunning(TweenId id) const;
  size_t count() const;

  void OnFrameBegin() override;
  void OnShutdown() override;
  ~Tweens() override;

 private:
  struct Tween {
    uint64_t id = 0;
    ObjectId owner;
    TweenSettings settings;
    TweenCallbacks callbacks;
    double waited = 0;  // seconds of the delay that passed
    double run = 0;     // seconds since the start
    bool started = false;
    bool dead = false;
  };
  bool advance(Tween& t, double dt);  // false when it is over

  std::vector<Tween> tweens_;
  uint64_t nextId_ = 1;
  // The tween whose callbacks are running, and whether one of them cancelled it.
  uint64_t currentId_ = 0;
  ObjectId currentOwner_;
  bool currentCancelled_ = false;
};

// The value of a tween `run` seconds after its start (no delay).
float TweenValueAt(const TweenSettings& settings, double run);

}  // namespace wv
