#pragma once
// The one component of a kind in the loaded scene, looked up on first use and cached. The cache is
// a checked reference, so after a scene load the next use finds the new scene's component.
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace gameplay {

template <class T> class SceneInstance {
 public:
  // The cached component, or the first active one in the current world; null when there is none.
  static T* Get() {
    if (T* t = cache_.get()) return t;
    engine::World* world = engine::World::TryCurrent();
    if (!world) return nullptr;
    T* found = world->FindObjectOfType<T>();
    cache_ = engine::Ref<T>(found);
    return found;
  }
  // A component registering itself (Awake) wins over a later lookup.
  static void Set(T* t) { cache_ = engine::Ref<T>(t); }

 private:
  static inline engine::Ref<T> cache_;
};

}  // namespace gameplay
