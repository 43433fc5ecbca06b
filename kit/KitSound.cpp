#include "kit/KitSound.h"

#include "kit/GameManager.h"
#include "kit/TSK_SFXController.h"

namespace PelkoInteractive::Tessaly {

void PlayKitSound(SoundType sound) {
  if (!GameManager::Instance().IsSFXControllerAvailable()) return;
  if (TSK_SFXController* s = TSK_SFXController::Instance()) s->PlaySingleSFX(sound);
}

}  // namespace PelkoInteractive::Tessaly
