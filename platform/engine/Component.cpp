/*
 * Forwards a component's calls to its object and world, both reached through owner_, which must be
 * set first. The world's scheduler holds the routines and delayed calls.
 */
#include "platform/engine/Component.h"

#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/World.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  // Changed before the world is told, because the calls below pass the component and not the new
  // value.
  enabled_ = value;
  owner_->world().StructureChanged();
  owner_->world().RefreshLive(*this);
  owner_->world().SyncComponent(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // Only the object's state counts: a disabled component on an active object may start routines.
  if (!owner_->activeInHierarchy())
    throw SetupError("StartCoroutine on '" + owner_->name + "': its object is inactive, so the routine could not run");
  return world().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { world().routines().Stop(handle); }
void Component::StopAllCoroutines() { world().routines().StopAll(*this); }

void Component::Invoke(std::function<void()> fn, float delaySeconds) {
  // The due time is absolute: a delay of 2 at time 10 is due at 12.
  world().routines().Invoke(*this, std::move(fn), world().time() + delaySeconds);
}

void Component::CancelInvoke() { world().routines().CancelInvokes(*this); }

}  // namespace engine
