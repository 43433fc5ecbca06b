/*
 * Plays a cue by asking the game manager first, touching the controller's Instance() only when one
 * is reported available.
 */
#include "kit/KitSound.h"

#include "kit/GameManager.h"
#include "kit/TSK_SFXController.h"

namespace PelkoInteractive::Tessaly {

TSK_SFXController* AvailableSfx() {
  return GameManager::Instance().IsSFXControllerAvailable() ? TSK_SFXController::Instance() : nullptr;
}

void PlayKitSound(SoundType sound) {
  if (TSK_SFXController* s = AvailableSfx()) s->PlaySingleSFX(sound);
}

}  // namespace PelkoInteractive::Tessaly
