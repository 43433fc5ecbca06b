/*
 * Ties the settings panel's controls to the progress record and the sound controller. Enabling the
 * panel copies the stored volumes into the sliders, and slider movement goes on to the controller.
 * The two toggles write the record in memory at once, while the call that stores progress sits in
 * SaveSettings. DiscardSettings replays the record's volumes into both sliders and controller.
 */
#include "kit/TSK_GameSettings.h"

#include "common/TSKSettings.h"
#include "kit/GameManager.h"
#include "kit/KitSound.h"
#include "kit/SaveData.h"
#include "kit/SetShown.h"
#include "kit/TSK_SFXController.h"
#include "kit/TSK_SaveSystem.h"
#include "platform/engine/Time.h"

namespace PelkoInteractive::Tessaly {

namespace {
// The progress record; every kit screen loads it (through the game manager) before this panel
// can be opened, so its absence only means the panel was used out of order.
SaveData* Save() { return SaveData::Instance.get(); }
void ShowSprite(const engine::Ref<engine::Image>& image, const engine::Sprite& sprite) {
  if (image) image->sprite = sprite;
}
}  // namespace

void TSK_GameSettings::OnEnable() {
  const SaveData* save = Save();
  if (!save) return;
  if (MusicSlider) MusicSlider->SetValue(save->MusicVolume);
  if (SFXSlider) SFXSlider->SetValue(save->SFXVolume);
}

void TSK_GameSettings::Start() {
  const SaveData* s = Save();
  if (!s) return;
  const SaveData& save = *s;
  ShowSprite(vibrate, vibrateSprite[save.Vibrate ? 1 : 0]);
  ShowSprite(sound, soundSprite[save.SFXVolume == kSilent ? 0 : 1]);
}

void TSK_GameSettings::SetMusicVolume() {
  if (TSK_SFXController* s = AvailableSfx(); s && MusicSlider) s->SetMusicVolume(MusicSlider->value());
}

void TSK_GameSettings::SetSFXVolume() {
  if (TSK_SFXController* s = AvailableSfx(); s && SFXSlider) s->SetSFXVolume(SFXSlider->value());
}

// The comparison with -80 is exact, so a stored -79 still counts as on. Earlier levels are not
// kept: a stored -20 becomes -80, and the next toggle gives 0 for both volumes.
void TSK_GameSettings::ToggleSound() {
  if (!Save()) return;
  SaveData& save = *Save();
  const float next = save.SFXVolume == kSilent ? kFull : kSilent;
  save.MusicVolume = next;
  save.SFXVolume = next;
  if (TSK_SFXController* s = AvailableSfx()) {
    s->SetMusicVolume(next);
    s->SetSFXVolume(next);
  }
  ShowSprite(sound, soundSprite[next == kSilent ? 0 : 1]);
}

void TSK_GameSettings::ToggleVibrate() {
  if (!Save()) return;
  SaveData& save = *Save();
  // The index is the reverse of the one in Start because the flag flips only on the next line:
  // with vibration on, sprite 0 is shown and then false is stored.
  ShowSprite(vibrate, vibrateSprite[save.Vibrate ? 0 : 1]);
  save.Vibrate = !save.Vibrate;
}

void TSK_GameSettings::SaveSettings() {
  // The main menu sets the pause time scale when it opens this panel, so leaving by saving puts
  // the default back.
  engine::Time::SetTimeScale(TSKSettings::Instance().DefaultTimeScale);
  TSK_SaveSystem::SaveProgress();
  SetShown(&gameObject(), false);
  GameManager::Instance().CheckAdStatus(Shared::PlacementNames::MainMenu);
}

void TSK_GameSettings::DiscardSettings() {
  if (const SaveData* save = Save()) {
    if (MusicSlider) MusicSlider->SetValue(save->MusicVolume);
    if (SFXSlider) SFXSlider->SetValue(save->SFXVolume);
    if (TSK_SFXController* s = AvailableSfx()) {
      s->SetMusicVolume(save->MusicVolume);
      s->SetSFXVolume(save->SFXVolume);
    }
  }
  SetShown(&gameObject(), false);
}

}  // namespace PelkoInteractive::Tessaly
