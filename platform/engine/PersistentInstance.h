#pragma once
// The single persistent component of a kind (fader, audio controller, mediation controller...):
// the first copy registers itself and survives scene loads; any later copy destroys its own
// scene object at once.
#include "platform/engine/Component.h"
#include "platform/engine/World.h"

namespace engine {

template <class T> class PersistentInstance {
 public:
  // The registered copy, or null once it has been destroyed.
  static T* Get() { return instance_.get(); }
  // Call from Awake. Returns false for a later copy, whose object is then being destroyed.
  // The copy must sit on a root object (it is kept across scene loads).
  static bool Claim(T& self) {
    if (instance_ && instance_.get() != &self) {
      self.world().Destroy(self.gameObject());
      return false;
    }
    instance_ = Ref<T>(&self);
    self.world().DontDestroyOnLoad(self.gameObject());
    return true;
  }

 private:
  static inline Ref<T> instance_;
};

}  // namespace engine
