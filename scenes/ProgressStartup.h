#pragma once
// Loads the progress record when the first scene starts, the way the game manager's
// InitializeGame does: only when no record is installed yet, so later scene loads find it loaded.
// Stands in until the game manager runs the start-up itself.
#include "platform/engine/Component.h"

namespace scenes {

class ProgressStartup : public engine::Component {
 public:
  void Awake() override;
};

// Adds an object "ProgressStartup" with the component; call first in a scene's build so that its
// Awake runs before the other objects'.
void BuildProgressStartup();

}  // namespace scenes
