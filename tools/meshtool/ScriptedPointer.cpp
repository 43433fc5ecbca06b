/*
 * Advances next_ once per Update; after the last position, input is left untouched.
 */
#include "tools/meshtool/ScriptedPointer.h"

#include "platform/engine/Input.h"

namespace meshtool {

void ScriptedPointer::Update() {
  if (next_ < positions.size()) engine::Input::SetPointerState(positions[next_++], false);
}

}  // namespace meshtool
