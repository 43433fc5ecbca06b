#pragma once
// Runs the routines and delayed calls of a world's components (frame step 4).
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {

class Component;
class World;

class RoutineScheduler {
 public:
  RoutineHandle Start(Component& owner, Routine routine);
  // Registers and starts a nested routine; returns its id, or 0 when it ended at once.
  std::uint64_t StartChild(Component* owner, Routine::Handle child, std::uint64_t parent);
  void Stop(RoutineHandle handle);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  int RunningCount() const;

  void Invoke(Component& owner, std::function<void()> fn, double atGameTime);
  void CancelInvokes(const Component& owner);

  // Resumes every routine whose wait is over and fires every due call.
  void Step(World& world);
  // Frees the frames of ended and stopped routines (never while one is running).
  void Sweep();
  RoutineScheduler();
  ~RoutineScheduler();

 private:
  struct Entry {
    std::uint64_t id;
    Component* owner;
    Ref<Component> ownerRef;
    Routine::Handle handle;
    std::uint64_t parent;
    bool ended;
    std::int64_t lastRun;  // frame in which it last ran: it waits at least until the next one
  };
  struct Call {
    Component* owner;
    Ref<Component> ownerRef;
    double at;
    std::function<void()> fn;
    bool ended;
  };
  std::vector<Entry> entries_;
  std::vector<Call> calls_;
  std::uint64_t nextId_ = 1;

  std::uint64_t Register(Component* owner, Routine::Handle h, std::uint64_t parent);
  void Resume(std::size_t index);
  bool Ready(const Entry& e, const World& world) const;
  void Kill(std::uint64_t id);
};

}  // namespace engine
