/*
 * Runs delayed component calls, timed destruction and coroutine routines from time-ordered heaps
 * and wait lists. Calls and routines live in reusable slots, and each queued reference carries its
 * slot's generation, so a cancelled entry can stay queued and is dropped as stale when it
 * surfaces. A routine runs inside resume() until it waits; SuspendRoutine then files it by the
 * kind of wait, and ResumeFrameWaits or ResumeFixedWaits picks it up. Each heap pass notes seq_ at
 * its start and puts off entries queued after that.
 */
#include "core/Scheduler.h"

#include <algorithm>

#include "core/Component.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/TypeRegistry.h"

namespace wv {

namespace {
// Moves the last element into the gap, so the order of the list is not kept.
template <class V>
void eraseValue(V& v, uint32_t x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) {
    *it = v.back();
    v.pop_back();
  }
}
}  // namespace

Scheduler::Scheduler() {
  invokes_.emplace_back();  // slot 0 unused
  states_.push_back(nullptr);
}

Scheduler::~Scheduler() {
  // A coroutine handle does not own its frame, so the frames of unfinished routines have to be
  // destroyed by hand before their states go.
  for (RoutineState* s : states_) {
    if (s && s->inUse && s->root) s->root.destroy();
    delete s;
  }
}

// ---------------------------------------------------------------- delayed calls

uint32_t Scheduler::allocInvoke() {
  uint32_t slot;
  if (!freeInvokes_.empty()) {
    slot = freeInvokes_.back();
    freeInvokes_.pop_back();
  } else {
    slot = static_cast<uint32_t>(invokes_.size());
    invokes_.emplace_back();
  }
  invokes_[slot].live = true;
  ++liveInvokes_;
  return slot;
}

void Scheduler::freeInvoke(uint32_t slot) {
  InvokeEntry& e = invokes_[slot];
  if (!e.live) return;
  auto it = invokesByOwner_.find(e.targetSerial);
  if (it != invokesByOwner_.end()) {
    eraseValue(it->second, slot);
    if (it->second.empty()) invokesByOwner_.erase(it);
  }
  e.live = false;
  e.method = nullptr;
  // Heap entries for this slot stay where they are; the new generation makes RunDueInvokes skip
  // them, even after the slot has been reused.
  ++e.generation;
  freeInvokes_.push_back(slot);
  --liveInvokes_;
}

void Scheduler::pushInvoke(uint32_t slot, double due) {
  invokeHeap_.push_back({due, seq_++, slot, invokes_[slot].generation, 0});
  std::push_heap(invokeHeap_.begin(), invokeHeap_.end(), std::greater<>());
}

// The sign of rate picks the mode: negative runs once, zero comes due again at the next pass of
// RunDueInvokes, and positive is the period.
void Scheduler::Invoke(Component* target, const MethodInfo* method, double due, double rate) {
  uint32_t slot = allocInvoke();
  InvokeEntry& e = invokes_[slot];
  e.target = target->objectId();
  e.targetSerial = target->instanceId();
  e.method = method;
  e.rate = rate;
  invokesByOwner_[e.targetSerial].push_back(slot);
  pushInvoke(slot, due);
}

void Scheduler::DestroyLater(Object* target, double due) {
  uint32_t slot = allocInvoke();
  InvokeEntry& e = invokes_[slot];
  e.target = target->objectId();
  e.targetSerial = 0;  // not owned by the target: cancelling its calls keeps this
  e.method = nullptr;
  e.rate = -1;
  pushInvoke(slot, due);
}

void Scheduler::CancelInvoke(const Component* target, std::string_view method) {
  auto it = invokesByOwner_.find(target->instanceId());
  if (it == invokesByOwner_.end()) return;
  std::vector<uint32_t> slots = it->second;
  for (uint32_t s : slots)
    if (method.empty() || (invokes_[s].method && invokes_[s].method->name == method)) freeInvoke(s);
}

bool Scheduler::IsInvoking(const Component* target, std::string_view method) const {
  auto it = invokesByOwner_.find(target->instanceId());
  if (it == invokesByOwner_.end()) return false;
  for (uint32_t s : it->second)
    if (method.empty() || (invokes_[s].method && invokes_[s].method->name == method)) return true;
  return false;
}

void Scheduler::RunDueInvokes(double now) {
  const uint64_t horizon = seq_;  // calls scheduled while running wait for the next frame
  while (!invokeHeap_.empty() && invokeHeap_.front().due <= now) {
    std::pop_heap(invokeHeap_.begin(), invokeHeap_.end(), std::greater<>());
    TimedRef top = invokeHeap_.back();
    invokeHeap_.pop_back();
    if (top.seq >= horizon) {
      deferred_.push_back(top);
      continue;
    }
    InvokeEntry& e = invokes_[top.slot];
    if (!e.live || e.generation != top.generation) continue;
    Object* obj = Object::Resolve(e.target);
    if (!obj) {
      freeInvoke(top.slot);
      continue;
    }
    if (!e.method) {
      freeInvoke(top.slot);
      if (Engine* eng = Engine::Current()) eng->RequestDestroy(obj);
      continue;
    }
    auto* comp = static_cast<Component*>(obj);
    // Kept in a local because freeInvoke clears e.method, both for one-shot calls below and when
    // the method cancels itself.
    const MethodInfo* m = e.method;
    // Rescheduling or freeing comes before the call, so the method can cancel its own repeats.
    // With due 1.0, rate 0.5 and now 1.7, it runs once and 1.5 is queued; that entry is past the
    // horizon, so it waits for the next pass although it is already due.
    if (e.rate >= 0) {
      // The next time counts from this one's due time, so the cadence does not drift.
      pushInvoke(top.slot, e.rate > 0 ? top.due + e.rate : now);
    } else {
      freeInvoke(top.slot);
    }
    try {
      std::string err = m->call(comp, {});
      if (!err.empty()) Debug::LogError("Invoke " + m->name + ": " + err);
    } catch (const std::exception& ex) {
      Debug::LogError("Exception in " + (comp->typeInfo() ? comp->typeInfo()->name : std::string("?")) + "." +
                      m->name + ": " + ex.what());
    }
  }
  // Put back only after the loop: a zero-rate entry is due at now, and returning it earlier would
  // make the loop pop it without end.
  for (auto& r : deferred_) {
    invokeHeap_.push_back(r);
    std::push_heap(invokeHeap_.begin(), invokeHeap_.end(), std::greater<>());
  }
  deferred_.clear();
}

// ---------------------------------------------------------------- routines

RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
  uint32_t slot;
  if (!freeStates_.empty()) {
    slot = freeStates_.back();
    freeStates_.pop_back();
  } else {
    slot = static_cast<uint32_t>(states_.size());
    states_.push_back(new RoutineState());
    states_.back()->slot = slot;
  }
  RoutineState* s = states_[slot];
  s->inUse = true;
  s->owner = owner->objectId();
  s->ownerSerial = owner->instanceId();
  s->root = routine.release();
  s->root.promise().state = s;
  s->resumeAt = s->root;
  s->running = s->stopRequested = s->finished = false;
  s->predicate = nullptr;
  routinesByOwner_[s->ownerSerial].push_back(slot);
  ++liveRoutines_;
  // Taken before resume() because the routine may end in its first run. release() then raises the
  // generation, so the caller gets a handle that Stop already ignores.
  RoutineHandle h{slot, s->generation};
  resume(s);  // runs up to its first wait
  return h;
}

void Scheduler::resume(RoutineState* s) {
  std::coroutine_handle<> h = s->resumeAt;
  // Cleared so that, once the coroutine gives control back, an empty resumeAt shows that it
  // registered no new wait and can be released.
  s->resumeAt = {};
  s->running = true;
  h.resume();
  s->running = false;
  if (s->root.promise().error) {
    try {
      std::rethrow_exception(s->root.promise().error);
    } catch (const std::exception& ex) {
      Debug::LogError(std::string("Exception in routine: ") + ex.what());
    } catch (...) {
      Debug::LogError("Exception in routine");
    }
    s->finished = true;
  }
  if (s->finished || s->stopRequested || !s->resumeAt) release(s);
}

void Scheduler::release(RoutineState* s) {
  if (!s->inUse) return;
  // Destroying a coroutine while it executes is undefined behaviour, so a routine that stops
  // itself is only flagged; resume() sees the flag once control returns.
  if (s->running) {
    s->stopRequested = true;  // destroyed when it next suspends
    return;
  }
  if (s->root) s->root.destroy();
  s->root = {};
  s->resumeAt = {};
  s->predicate = nullptr;
  s->inUse = false;
  ++s->generation;
  ++s->ticket;
  auto it = routinesByOwner_.find(s->ownerSerial);
  if (it != routinesByOwner_.end()) {
    eraseValue(it->second, s->slot);
    if (it->second.empty()) routinesByOwner_.erase(it);
  }
  freeStates_.push_back(s->slot);
  --liveRoutines_;
}

void Scheduler::SuspendRoutine(RoutineState* s, std::coroutine_handle<> at, routine_detail::WaitKind kind,
                               double seconds, std::function<bool()> predicate) {
  using K = routine_detail::WaitKind;
  s->resumeAt = at;
  s->kind = kind;
  // Makes older queued references to this routine stale, so just one wait can wake it.
  ++s->ticket;
  WaitRef ref{s->slot, s->generation, s->ticket};
  switch (kind) {
    case K::NextFrame:
      s->frameTag = frame;
      nextFrame_.push_back(ref);
      break;
    case K::GameSeconds:
      s->until = gameTime + seconds;
      gameHeap_.push_back({s->until, seq_++, s->slot, s->generation, s->ticket});
      std::push_heap(gameHeap_.begin(), gameHeap_.end(), std::greater<>());
      break;
    case K::RealSeconds:
      s->until = realTime + seconds;
      realHeap_.push_back({s->until, seq_++, s->slot, s->generation, s->ticket});
      std::push_heap(realHeap_.begin(), realHeap_.end(), std::greater<>());
      break;
    case K::Predicate:
      s->predicate = std::move(predicate);
      predicates_.push_back(ref);
      break;
    case K::FixedStep:
      fixedStep_.push_back(ref);
      break;
  }
}

void Scheduler::FinishRoutine(RoutineState* s) { s->finished = true; }

// Turns a queued reference into its state, or null if the slot was released or reused, the routine
// has since entered another wait, is running now or was told to stop. Callers drop such
// references.
RoutineState* Scheduler::stateFor(uint32_t slot, uint32_t generation, uint32_t ticket) {
  if (slot >= states_.size()) return nullptr;
  RoutineState* s = states_[slot];
  if (!s || !s->inUse || s->generation != generation || s->ticket != ticket || !s->resumeAt) return nullptr;
  if (s->stopRequested) return nullptr;
  return s;
}

void Scheduler::Stop(RoutineHandle handle) {
  if (!handle.valid() || handle.slot >= states_.size()) return;
  RoutineState* s = states_[handle.slot];
  if (s && s->inUse && s->generation == handle.generation) release(s);
}

void Scheduler::StopAll(const Component* owner) {
  auto it = routinesByOwner_.find(owner->instanceId());
  if (it == routinesByOwner_.end()) return;
  // Copied because release() edits this list and erases the map entry along with its last slot.
  std::vector<uint32_t> slots = it->second;
  for (uint32_t slot : slots) release(states_[slot]);
}

// A pending DestroyLater survives this, since it is filed under no owner.
void Scheduler::Forget(const Component* owner) {
  CancelInvoke(owner, {});
  StopAll(owner);
}

void Scheduler::ResumeFrameWaits(uint64_t frameNow, double gameNow, double realNow) {
  // Stored first, because routines resumed below compute their new waits from these values.
  frame = frameNow;
  gameTime = gameNow;
  realTime = realNow;
  using K = routine_detail::WaitKind;

  // Next-frame waits registered before this frame.
  if (!nextFrame_.empty()) {
    // The list is split and replaced before the first resume, since resumed routines append to it.
    // In frame 7 a wait tagged 6 is due; one tagged 7 is kept for frame 8.
    std::vector<WaitRef> due;
    std::vector<WaitRef> keep;
    for (auto& r : nextFrame_) {
      RoutineState* s = stateFor(r.slot, r.generation, r.ticket);
      if (!s || s->kind != K::NextFrame) continue;
      (s->frameTag < frameNow ? due : keep).push_back(r);
    }
    nextFrame_ = std::move(keep);
    // Looked up again because a routine resumed earlier in this loop may have stopped this one.
    for (auto& r : due)
      if (RoutineState* s = stateFor(r.slot, r.generation, r.ticket)) resume(s);
  }

  auto runHeap = [&](std::vector<TimedRef>& heap, double now) {
    // Waits entered during this heap's pass are put off, or a routine looping on zero-second waits
    // would hold the loop forever. A zero-second wait entered in the next-frame step above has an
    // earlier seq and still ends in this frame.
    const uint64_t horizon = seq_;
    std::vector<TimedRef> later;
    while (!heap.empty() && heap.front().due <= now) {
      std::pop_heap(heap.begin(), heap.end(), std::greater<>());
      TimedRef r = heap.back();
      heap.pop_back();
      if (r.seq >= horizon) {
        later.push_back(r);
        continue;
      }
      if (RoutineState* s = stateFor(r.slot, r.generation, r.ticket)) resume(s);
    }
    for (auto& r : later) {
      heap.push_back(r);
      std::push_heap(heap.begin(), heap.end(), std::greater<>());
    }
  };
  runHeap(gameHeap_, gameNow);
  runHeap(realHeap_, realNow);

  if (!predicates_.empty()) {
    // Moved out so that routines resumed here can queue new predicates, which are first tested on
    // the next call.
    std::vector<WaitRef> list = std::move(predicates_);
    predicates_.clear();
    for (auto& r : list) {
      RoutineState* s = stateFor(r.slot, r.generation, r.ticket);
      if (!s) continue;
      bool ready = false;
      try {
        ready = s->predicate();
      } catch (const std::exception& ex) {
        Debug::LogError(std::string("Exception in routine wait: ") + ex.what());
        release(s);
        continue;
      }
      if (ready) {
        // Cleared before resuming, because the routine may store its next predicate during that
        // call.
        s->predicate = nullptr;
        resume(s);
      } else {
        predicates_.push_back(r);
      }
    }
  }
}

void Scheduler::ResumeFixedWaits() {
  if (fixedStep_.empty()) return;
  // Routines that wait for a fixed step again land in the emptied member list and run at the next
  // step, not in this loop.
  std::vector<WaitRef> list = std::move(fixedStep_);
  fixedStep_.clear();
  for (auto& r : list)
    if (RoutineState* s = stateFor(r.slot, r.generation, r.ticket)) resume(s);
}

namespace routine_detail {

void Suspend(RoutineState* state, std::coroutine_handle<> resumeAt, WaitKind kind, double seconds,
             std::function<bool()> predicate) {
  if (!state) return;  // a routine that was never started
  Engine::Get().scheduler().SuspendRoutine(state, resumeAt, kind, seconds, std::move(predicate));
}

void MarkFinished(RoutineState* state) { Engine::Get().scheduler().FinishRoutine(state); }

}  // namespace routine_detail

}  // namespace wv
