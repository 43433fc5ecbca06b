#include "monetisation/Vantle.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace PelkoInteractive::Vantle {

void Vantle::Awake() {
  if (!engine::PersistentInstance<Vantle>::Claim(*this)) return;
}

}  // namespace PelkoInteractive::Vantle
