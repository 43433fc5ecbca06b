#pragma once
// Routines: stepwise behaviour written as C++20 coroutines. A routine is started by a component
// (Component::StartCoroutine), runs at once up to its first wait, and is resumed in step 4 of a
// later frame when its wait is over:
//
//   Routine Blink() {
//     co_await WaitForSeconds(3);          // game time: stretches under a small time scale
//     co_await WaitForSecondsRealtime(1);  // real (unscaled) time
//     co_await WaitUntil([&] { return ready; });
//     co_await NextFrame();
//     co_await Other();                    // a nested routine; resumes when it ends
//   }
//
// Anything with `bool IsDone() const` can be awaited through WaitFor(x) (web requests use this).
//
// A condition that captures by value something with a destructor (a shared_ptr, a string) must
// be named before the co_await: GCC 12 destroys such a lambda twice when it is a temporary of the
// co_await expression, which releases a shared_ptr once too often.
//     auto loaded = WaitUntil([op] { return op->isDone(); });
//     co_await std::move(loaded);
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { NextFrame, GameTime, RealTime, Until, Child };
  Kind kind = Kind::NextFrame;
  double until = 0;                 // GameTime / RealTime: resume when the clock reaches it
  std::function<bool()> condition;  // Until
  std::uint64_t child = 0;          // Child: resume when that routine has ended
};

// Identifies a started routine; stale handles are ignored.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Component* owner = nullptr;
    std::uint64_t id = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

  // `co_await Other();` inside a routine: starts the child under the same owner and resumes the
  // parent once the child has ended.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

namespace detail {
double CurrentGameTime();
double CurrentRealTime();
}  // namespace detail

struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

// Waits seconds of game time (the clock scaled by the time scale).
inline WaitAwaiter WaitForSeconds(double seconds) {
  return {{RoutineWait::Kind::GameTime, detail::CurrentGameTime() + seconds, {}, 0}};
}
// Waits seconds of real time, unaffected by the time scale.
inline WaitAwaiter WaitForSecondsRealtime(double seconds) {
  return {{RoutineWait::Kind::RealTime, detail::CurrentRealTime() + seconds, {}, 0}};
}
// Resumes in the first frame (from the next one on) in which condition() is true.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {{RoutineWait::Kind::Until, 0, std::move(condition), 0}};
}
inline WaitAwaiter NextFrame() { return {{RoutineWait::Kind::NextFrame, 0, {}, 0}}; }
// Waits for anything that reports `bool IsDone() const` (kept alive by the caller).
template <class T> WaitAwaiter WaitFor(const T& operation) {
  return WaitUntil([&operation] { return operation.IsDone(); });
}

}  // namespace engine
