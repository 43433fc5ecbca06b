#pragma once
// The kit's short cues (button press, purchase...): played through the audio controller when
// the game manager reports one available, else silently skipped.
#include "kit/TessalyTypes.h"

namespace PelkoInteractive::Tessaly {

void PlayKitSound(SoundType sound);

}  // namespace PelkoInteractive::Tessaly
