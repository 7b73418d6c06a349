/*
 * Keeps a list of value tweens and advances it once per OnFrameBegin, calling back into the code
 * that started them. Start appends an entry; OnFrameBegin moves each live one out, runs advance on
 * it and puts it back, and dead entries are erased after the loop. Cancelling therefore only marks
 * entries, and the current-tween fields carry a cancel made from inside a callback, while the list
 * slot holds a moved-from tween.
 */
#include "tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Component.h"
#include "core/Time.h"

namespace wv {
namespace {
Tweens* g_tweens = nullptr;
}

Tweens& Tweens::Get() {
  if (!g_tweens) {
    auto service = std::make_unique<Tweens>();
    g_tweens = service.get();
    Engine::Get().AddService(std::move(service));
  }
  return *g_tweens;
}

Tweens::~Tweens() {
  // The check keeps a destroyed instance from clearing the pointer to another one. Once it is
  // cleared, the next Get installs a new service.
  if (g_tweens == this) g_tweens = nullptr;
}

void Tweens::OnShutdown() { tweens_.clear(); }

TweenId Tweens::Start(Component* owner, const TweenSettings& settings, TweenCallbacks callbacks) {
  if (!owner) return {};
  Tween t;
  t.id = nextId_++;
  t.owner = owner->objectId();
  t.settings = settings;
  if (!std::isfinite(t.settings.delay) || t.settings.delay < 0) t.settings.delay = 0;
  // A non-finite duration becomes 0, so the tween jumps to its end value rather than running
  // forever or on NaN.
  if (!std::isfinite(t.settings.duration)) t.settings.duration = 0;
  t.callbacks = std::move(callbacks);
  tweens_.push_back(std::move(t));
  return TweenId{tweens_.back().id};
}

void Tweens::Cancel(TweenId id) {
  // The running tween is a local that overwrites its slot afterwards, so a dead mark on the slot
  // alone would be lost.
  if (id.valid() && id.value == currentId_) currentCancelled_ = true;
  for (auto& t : tweens_)
    if (t.id == id.value) t.dead = true;
}

void Tweens::CancelAll(const Component* owner) {
  if (!owner) return;
  ObjectId o = owner->objectId();
  if (currentId_ && currentOwner_ == o) currentCancelled_ = true;
  for (auto& t : tweens_)
    if (t.owner == o) t.dead = true;
}

bool Tweens::IsRunning(TweenId id) const {
  if (id.valid() && id.value == currentId_) return !currentCancelled_;
  for (auto& t : tweens_)
    if (t.id == id.value) return !t.dead;
  return false;
}

size_t Tweens::count() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.dead; }));
}

float TweenValueAt(const TweenSettings& s, double run) {
  if (s.duration <= 0) return s.to;
  double d = s.duration;
  double phase;
  switch (s.loop) {
    case LoopType::None: phase = std::min(run / d, 1.0); break;
    case LoopType::Loop: phase = std::fmod(run, d) / d; break;
    // The phase climbs and then falls: with d = 2 and run = 3, c is 1.5 and the phase is 0.5.
    case LoopType::PingPong: {
      double c = std::fmod(run, 2 * d) / d;
      phase = c <= 1 ? c : 2 - c;
      break;
    }
    default: phase = 1;
  }
  float e = Ease(s.ease, static_cast<float>(phase));
  return s.from + (s.to - s.from) * e;
}

bool Tweens::advance(Tween& t, double dt) {
  const TweenSettings& s = t.settings;
  auto update = [&](float v) {
    if (t.callbacks.onUpdate) t.callbacks.onUpdate(v);
    return !currentCancelled_;
  };
  if (!t.started) {
    t.waited += dt;
    // Frame times are single precision: a delay that ends within a microsecond has ended.
    if (t.waited + 1e-6 < s.delay) return true;
    t.started = true;
    t.run = 0;  // the tween's own clock starts with the frame that shows valueFrom
    if (t.callbacks.onStart) t.callbacks.onStart();
    if (currentCancelled_ || !update(s.from)) return false;
    // With no duration, a non-looping tween goes on to show its end value and complete in this
    // same frame.
    if (s.duration > 0) return true;
  } else {
    t.run += dt;
  }
  if (s.loop == LoopType::None && (s.duration <= 0 || t.run + 1e-6 >= s.duration)) {
    if (!update(s.to)) return false;
    if (t.callbacks.onComplete) t.callbacks.onComplete();
    return false;
  }
  return update(TweenValueAt(s, t.run));
}

void Tweens::OnFrameBegin() {
  const TimeState& time = Time::state();
  // Tweens started by a callback wait for the next frame.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    if (tweens_[i].dead) continue;
    // The owner is kept as an id and looked up each frame, so a tween whose component is gone ends
    // without any callback.
    if (!Object::Resolve(tweens_[i].owner)) {
      tweens_[i].dead = true;
      continue;
    }
    double dt = tweens_[i].settings.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    // Callbacks may start tweens (growing the list), so the tween runs from a copy.
    Tween t = std::move(tweens_[i]);
    currentId_ = t.id;
    currentOwner_ = t.owner;
    currentCancelled_ = false;
    bool alive = advance(t, dt);
    currentId_ = 0;
    tweens_[i] = std::move(t);
    if (!alive || currentCancelled_) tweens_[i].dead = true;
  }
  // Erasing waits until the loop is over, because indices must stay put while callbacks run.
  std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

}  // namespace wv
