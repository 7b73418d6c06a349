#pragma once
// Delayed calls by method name and timed routines, both held by generational
// handles to their component: a call whose target is gone is dropped, and a
// routine frame is destroyed with its component.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Object.h"
#include "core/Routine.h"

namespace wv {

class Component;
struct MethodInfo;

struct RoutineState {
  uint32_t slot = 0;
  uint32_t generation = 1;
  bool inUse = false;
  ObjectId owner;
  uint64_t ownerSerial = 0;
  Routine::Handle root;
  std::coroutine_handle<> resumeAt;
  routine_detail::WaitKind kind = routine_detail::WaitKind::NextFrame;
  double until = 0;
  uint64_t frameTag = 0;
  uint32_t ticket = 0;  // bumps on every suspension, so stale queue entries are skipped
  std::function<bool()> predicate;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
};

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Delayed calls. rate < 0 means once.
  void Invoke(Component* target, const MethodInfo* method, double due, double rate);
  void DestroyLater(Object* target, double due);
  void CancelInvoke(const Component* target, std::string_view method);  // empty name: all
  bool IsInvoking(const Component* target, std::string_view method) const;
  // Runs every call due at game time `now`; calls scheduled meanwhile wait a frame.
  void RunDueInvokes(double now);

  // Routines.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  // Resumes routines waiting on frames, time and predicates.
  void ResumeFrameWaits(uint64_t frame, double gameTime, double realTime);
  // Resumes routines waiting on the physics step that just ran.
  void ResumeFixedWaits();

  // The component is going away: its calls and routines end.
  void Forget(const Component* owner);

  size_t pendingInvokeCount() const { return liveInvokes_; }
  size_t routineCount() const { return liveRoutines_; }

  // Entry points for the awaitables.
  void SuspendRoutine(RoutineState* s, std::coroutine_handle<> at, routine_detail::WaitKind kind,
                      double seconds, std::function<bool()> predicate);
  void FinishRoutine(RoutineState* s);

  // Current clocks, set by the engine each frame (the awaitables read them).
  double gameTime = 0;
  double realTime = 0;
  uint64_t frame = 0;

 private:
  struct InvokeEntry {
    ObjectId target;
    uint64_t targetSerial = 0;
    const MethodInfo* method = nullptr;  // null: destroy the target
    double rate = -1;
    uint32_t generation = 1;
    bool live = false;
  };
  struct TimedRef {
    double due;
    uint64_t seq;
    uint32_t slot;
    uint32_t generation;
    uint32_t ticket;
    bool operator>(const TimedRef& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  struct WaitRef {
    uint32_t slot;
    uint32_t generation;
    uint32_t ticket;
  };

  uint32_t allocInvoke();
  void freeInvoke(uint32_t slot);
  void pushInvoke(uint32_t slot, double due);
  RoutineState* stateFor(uint32_t slot, uint32_t generation, uint32_t ticket);
  void resume(RoutineState* s);
  void release(RoutineState* s);

  std::vector<InvokeEntry> invokes_;
  std::vector<uint32_t> freeInvokes_;
  std::vector<TimedRef> invokeHeap_;
  std::vector<TimedRef> deferred_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> invokesByOwner_;
  size_t liveInvokes_ = 0;
  uint64_t seq_ = 0;

  std::vector<RoutineState*> states_;  // slot 0 unused
  std::vector<uint32_t> freeStates_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> routinesByOwner_;
  std::vector<WaitRef> nextFrame_, predicates_, fixedStep_;
  std::vector<TimedRef> gameHeap_, realHeap_;
  size_t liveRoutines_ = 0;
};

}  // namespace wv
