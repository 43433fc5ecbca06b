#include "monetisation/Vantle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace PelkoInteractive::Vantle {

engine::Ref<Vantle> Vantle::instance_;

void Vantle::Awake() {
  if (instance_ && instance_.get() != this) {
    world().Destroy(gameObject());
    return;
  }
  instance_ = this;
  world().DontDestroyOnLoad(gameObject());
}

}  // namespace PelkoInteractive::Vantle
