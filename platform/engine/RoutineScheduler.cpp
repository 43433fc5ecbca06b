/*
 * Keeps routines and delayed calls in two lists and advances them once per Step. A new routine
 * runs immediately to its first wait; after that, Step tests the wait stored in its promise and
 * resumes it when ready. Stopping or finishing only marks an entry as ended, and Sweep later
 * destroys the coroutine. That keeps indices steady while routines run, start others or stop
 * themselves.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/World.h"

namespace engine {

namespace detail {
double CurrentGameTime() { return World::Current().time(); }
double CurrentRealTime() { return World::Current().unscaledTime(); }
}  // namespace detail

// Returning false from await_suspend resumes the parent at once. The wait is set only after the
// child has run to its first pause, when it is known whether there is anything to wait for.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& p = parent.promise();
  const std::uint64_t id = World::Current().routines().StartChild(p.owner, child, p.id);
  if (id == 0) return false;  // the child ended at once: carry on without a frame's pause
  p.wait = RoutineWait{RoutineWait::Kind::Child, 0, {}, id};
  return true;
}

RoutineScheduler::RoutineScheduler() {
  // Room for what a busy scene has pending at once, so a delayed call made in play does not
  // grow the list (a long belt has many stars waiting to be put back).
  entries_.reserve(64);
  calls_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

// Ids count up from 1 and are not reused, so 0 can mean "none" and an old handle cannot match a
// newer routine. The owner and id must be in the promise before Resume, because a nested co_await
// reads them.
std::uint64_t RoutineScheduler::Register(Component* owner, Routine::Handle h, std::uint64_t parent) {
  const std::uint64_t id = nextId_++;
  h.promise().owner = owner;
  h.promise().id = id;
  entries_.push_back(Entry{id, owner, Ref<Component>(owner), h, parent, false, 0});
  Resume(entries_.size() - 1);
  return id;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  return RoutineHandle{Register(&owner, h, 0)};
}

std::uint64_t RoutineScheduler::StartChild(Component* owner, Routine::Handle child, std::uint64_t parent) {
  if (!child) return 0;
  const std::uint64_t id = Register(owner, child, parent);
  // Searched by id because the child may have started routines of its own, so its entry need not
  // be the last one.
  for (const auto& e : entries_)
    if (e.id == id) return e.ended ? 0 : id;
  return 0;
}

void RoutineScheduler::Resume(std::size_t index) {
  Routine::Handle h = entries_[index].handle;
  entries_[index].lastRun = World::Current().frameCount();
  h.resume();
  // entries_ may have grown (and moved) while the routine ran.
  Entry& e = entries_[index];
  if (h.done()) {
    e.ended = true;
    // final_suspend keeps the finished coroutine alive, so its promise can still be read here. An
    // exception is logged and goes no further: a parent waiting for this routine carries on as if
    // it had ended normally.
    if (auto err = h.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& ex) {
        LogGuardedException("routine", ex.what());
      } catch (...) {
        LogGuardedException("routine", "unknown exception");
      }
    }
  }
}

bool RoutineScheduler::Ready(const Entry& e, const World& world) const {
  const RoutineWait& w = e.handle.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::GameTime: return world.time() >= w.until;
    case RoutineWait::Kind::RealTime: return world.unscaledTime() >= w.until;
    case RoutineWait::Kind::Until: return !w.condition || w.condition();
    case RoutineWait::Kind::Child:
      for (const auto& c : entries_)
        if (c.id == w.child) return c.ended;
      // Not found means the child has ended and been swept. A child stands behind its parent in
      // the list, so when it ends during a Step, the parent usually gets here in the following
      // one.
      return true;
  }
  return true;
}

void RoutineScheduler::Step(World& world) {
  // The count is taken beforehand: routines started during this loop have already run to their
  // first wait and are left for the next Step.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A routine that already ran this frame (started in Update, say) waits for the next one.
    if (entries_[i].ended || entries_[i].lastRun == world.frameCount()) continue;
    if (!entries_[i].ownerRef) {
      entries_[i].ended = true;
      continue;
    }
    bool ready = false;
    World::Guard([&] { ready = Ready(entries_[i], world); }, "routine wait condition");
    if (ready) Resume(i);
  }
  const std::size_t m = calls_.size();
  // A call added by another call waits for the next Step even if it is already due.
  for (std::size_t i = 0; i < m; ++i) {
    if (calls_[i].ended || world.time() < calls_[i].at) continue;
    calls_[i].ended = true;
    if (!calls_[i].ownerRef) continue;
    // Moved out before running, because the function may call Invoke and make calls_ reallocate
    // under it.
    std::function<void()> fn = std::move(calls_[i].fn);
    World::Guard(fn, "delayed call");
  }
  std::erase_if(calls_, [](const Call& c) { return c.ended; });
  Sweep();
}

void RoutineScheduler::Sweep() {
  std::erase_if(entries_, [](Entry& e) {
    if (!e.ended) return false;
    e.handle.destroy();
    return true;
  });
}

// Also ends the nested routines below this one, level by level. It only marks them, so a routine
// may stop itself while it runs. Id 0 matches nothing.
void RoutineScheduler::Kill(std::uint64_t id) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].id == id && !entries_[i].ended) {
      entries_[i].ended = true;
      for (std::size_t j = 0; j < entries_.size(); ++j)
        if (entries_[j].parent == id) Kill(entries_[j].id);
      return;
    }
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) { Kill(handle.id); }

// Needs no walk through children: a nested routine is registered under its parent's owner, so the
// owner test finds it too.
void RoutineScheduler::StopAll(const Component& owner) {
  for (auto& e : entries_)
    if (e.owner == &owner) e.ended = true;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const auto& e : entries_)
    if (e.id == handle.id) return !e.ended;
  return false;
}

int RoutineScheduler::RunningCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.ended; }));
}

void RoutineScheduler::Invoke(Component& owner, std::function<void()> fn, double atGameTime) {
  calls_.push_back(Call{&owner, Ref<Component>(owner), atGameTime, std::move(fn), false});
}

void RoutineScheduler::CancelInvokes(const Component& owner) {
  for (auto& c : calls_)
    if (c.owner == &owner) c.ended = true;
}

}  // namespace engine
