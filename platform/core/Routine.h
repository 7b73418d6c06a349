#pragma once
// Timed routines as C++20 coroutines. A member function returning Routine is
// started with Component::StartCoroutine and may wait with:
//   co_await NextFrame{};            the next frame
//   co_await WaitForSeconds{2.0f};   game seconds (stretch with the time scale)
//   co_await WaitForRealSeconds{1};  real seconds
//   co_await WaitUntil{[&]{ return ready; }};
//   co_await WaitForFixedStep{};     after the next physics step
//   co_await OtherRoutine();         run another routine to its end
// A routine stops with its component's object being deactivated or destroyed,
// or by StopCoroutine / StopAllCoroutines.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace wv {

struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  bool valid() const { return slot != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

struct RoutineState;

namespace routine_detail {
enum class WaitKind { NextFrame, GameSeconds, RealSeconds, Predicate, FixedStep };
void Suspend(RoutineState* state, std::coroutine_handle<> resumeAt, WaitKind kind, double seconds,
             std::function<bool()> predicate);
void MarkFinished(RoutineState* state);
}  // namespace routine_detail

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) return p.continuation;  // resume the routine that awaited us
        if (p.state) routine_detail::MarkFinished(p.state);
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine from another runs it as a child of the same state.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    h_.promise().state = parent.promise().state;
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
  }

 private:
  Handle h_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    routine_detail::Suspend(h.promise().state, h, routine_detail::WaitKind::NextFrame, 0, {});
  }
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    routine_detail::Suspend(h.promise().state, h, routine_detail::WaitKind::GameSeconds, seconds, {});
  }
  void await_resume() const noexcept {}
};

struct WaitForRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    routine_detail::Suspend(h.promise().state, h, routine_detail::WaitKind::RealSeconds, seconds, {});
  }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) const {
    routine_detail::Suspend(h.promise().state, h, routine_detail::WaitKind::Predicate, 0, predicate);
  }
  void await_resume() const noexcept {}
};

struct WaitForFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    routine_detail::Suspend(h.promise().state, h, routine_detail::WaitKind::FixedStep, 0, {});
  }
  void await_resume() const noexcept {}
};

}  // namespace wv
