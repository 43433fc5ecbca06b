#pragma once
// The gameplay part of the "GamePlay" scene on its own: camera, sky, conveyor and pools, washer,
// washing zone, HUD with its touch area, and (with --autoplay) the bot. BuildGamePlayScene adds
// the kit's panels around it; tests build this part alone.
#include "scenes/KitScenes.h"

namespace scenes {

// Builds the content in the current world and says what the kit's panels take over.
KitPanelsSetup BuildGameplayContent();

}  // namespace scenes
