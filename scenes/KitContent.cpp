// The kit's share of the game content: its templates and scenes.
#include "scenes/Scenes.h"

namespace scenes {

void RegisterKitContent() {}

}  // namespace scenes
