#pragma once
// The kit's short cues (button press, purchase...): played through the audio controller when
// the game manager reports one available, else silently skipped.
#include "common/TessalyTypes.h"

namespace PelkoInteractive::Tessaly {

class TSK_SFXController;

// The audio controller when the game manager reports one available, else null.
TSK_SFXController* AvailableSfx();
void PlayKitSound(SoundType sound);

}  // namespace PelkoInteractive::Tessaly
