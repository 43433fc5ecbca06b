#pragma once
// Loads the progress record when the first scene starts, the way the game manager's
// InitializeGame does when the splash asks for it: only when no record is installed yet, so later
// scene loads find it loaded. Stands in until the game manager runs the start-up itself.
#include "platform/engine/Component.h"

namespace scenes {

class ProgressStartup : public engine::Component {
 public:
  void Start() override;
};

// Adds an object "ProgressStartup" with the component; call first in a scene's build so that its
// Start runs before the other objects' Start.
void BuildProgressStartup();

}  // namespace scenes
