#pragma once
// Showing and hiding the kit's dialogues and panels. A change of state is a "dialog" trace line
// (name = the object's name), so a scripted run can see what the player saw.
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Trace.h"

namespace PelkoInteractive::Tessaly {

// Activates or deactivates object (null or destroyed: nothing); traces a change of state.
inline void SetShown(engine::GameObject* object, bool shown,
                     const engine::Trace::Fields& extra = engine::Trace::Fields::object()) {
  if (!object) return;
  const bool was = object->activeSelf();
  object->SetActive(shown);
  if (was == shown) return;
  engine::Trace::Fields f{{"name", object->name}, {"shown", shown}};
  for (auto it = extra.begin(); it != extra.end(); ++it) f[it.key()] = it.value();
  engine::Trace::Emit("dialog", f);
}
inline void SetShown(const engine::Ref<engine::GameObject>& object, bool shown,
                     const engine::Trace::Fields& extra = engine::Trace::Fields::object()) {
  SetShown(object.get(), shown, extra);
}

}  // namespace PelkoInteractive::Tessaly
