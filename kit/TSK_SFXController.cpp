/*
 * Plays music on one audio source and cues on another, and passes the saved volumes to the mixer
 * once the game is initialised. Music changes at once through PlayMusicLoop, or through two
 * chained runs of FadeSwitchAudio, the first of which ends by swapping the clip. Initialized links
 * the music calls: starting the menu music sets it, while stopping or cross-fading to gameplay
 * clears it, so repeated menu requests do not restart the track.
 */
#include "kit/TSK_SFXController.h"

#include <algorithm>

#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace PelkoInteractive::Tessaly {

void TSK_SFXController::Awake() {
  if (!engine::PersistentInstance<TSK_SFXController>::Claim(*this)) return;
}

void TSK_SFXController::Start() {
  // A duplicate that lost the claim in Awake stops here and never subscribes.
  if (Instance() != this) return;
  GameManager& gm = GameManager::Instance();
  // Subscribed before InitializeGame, so a notification raised inside that call is not missed. The
  // handler removes itself, which makes loading the volumes a one-time step.
  gm.OnGameInitialized.Add(this, &TSK_SFXController::OnGameInitialized);
  gm.InitializeGame();
}

void TSK_SFXController::OnGameInitialized() {
  GameManager::Instance().OnGameInitialized.Remove(this, &TSK_SFXController::OnGameInitialized);
  LoadDefaultVolumes();
}

void TSK_SFXController::PlayMusicLoop(SoundType audioType) {
  engine::AudioSource* bg = BGAudioSource.get();
  if (!bg) return;
  if (audioType == SoundType::GamePlayMusic) {
    bg->clip = GamePlayMusic;
    bg->Play();
  } else if (audioType == SoundType::MenusMusic && !Initialized) {
    Initialized = true;
    bg->volume = MenusMusicVolume;
    bg->clip = MenusMusic;
    bg->Play();
  }
}

void TSK_SFXController::CrossFadeMusicLoop(SoundType audioType) {
  Clip target;
  if (audioType == SoundType::GamePlayMusic) {
    // Lets a later PlayMusicLoop(MenusMusic) start the menu track again.
    Initialized = false;
    target = GamePlayMusic;
  } else if (audioType == SoundType::MenusMusic) {
    target = MenusMusic;
  }
  StartCoroutine(FadeSwitchAudio(SoundFadeDuration, FadeType::Out, target));
}

engine::Routine TSK_SFXController::FadeSwitchAudio(float timer, FadeType fadeType, Clip audio) {
  float t = 0;
  const float start = fadeType == FadeType::Out ? 1.0f : 0.0f;
  // A zero duration is an instant switch rather than a division by zero.
  const float step = timer > 0 ? 1.0f / timer : 0.0f;
  // The test comes last so that an instant switch, where t jumps to 2, still sets the volume once
  // before leaving.
  do {
    // Unscaled time keeps the fade moving while the game's time scale is 0.
    const float dt = engine::Time::unscaledDeltaTime();
    t = step > 0 ? t + step * dt : 2.0f;
    // The source is looked up again on each pass because it may be destroyed while the routine is
    // suspended. Fading In to a GamePlayVolume of 0.8, t = 0.5 gives 0.4; the clamp makes a last
    // step beyond 1 land exactly on 0.8.
    if (engine::AudioSource* bg = BGAudioSource.get())
      bg->volume = start + (GamePlayVolume - start) * std::clamp(t, 0.0f, 1.0f);
    co_await engine::WaitForSecondsRealtime(step * dt);
  } while (t <= 1);
  if (fadeType == FadeType::Out) {
    if (engine::AudioSource* bg = BGAudioSource.get()) {
      bg->clip = audio;
      bg->Play();
    }
    // An In run skips this block, so the chain ends after the second half.
    StartCoroutine(FadeSwitchAudio(SoundFadeDuration, FadeType::In, audio));
  }
}

void TSK_SFXController::StopMusicLoop() {
  Initialized = false;
  if (BGAudioSource) BGAudioSource->Stop();
}

void TSK_SFXController::PauseMusicLoop() {
  if (BGAudioSource) BGAudioSource->Pause();
}

void TSK_SFXController::ResumMusicLoop() {
  if (BGAudioSource) BGAudioSource->UnPause();
}

void TSK_SFXController::PlaySingleSFX(SoundType audioType) {
  engine::AudioSource* sfx = SFXAudioSource.get();
  if (!sfx) return;
  switch (audioType) {
    case SoundType::GameSplash: sfx->clip = SplashScreen; break;
    case SoundType::LevelComplete: sfx->clip = LevelComplete; break;
    case SoundType::LevelFailed: sfx->clip = LevelFailed; break;
    case SoundType::ButtonPressed: sfx->clip = ButtonPress; break;
    case SoundType::CountDown: sfx->clip = CountDown; break;
    case SoundType::VirtualItemPurchased: sfx->clip = VirtualItemPurchase; break;
    case SoundType::MenusMusic:
    case SoundType::GamePlayMusic: break;  // the effect channel replays its current clip
  }
  sfx->Play();
}

void TSK_SFXController::SetMusicVolume(float volume) {
  // The string must match the parameter name exposed by the mixer asset.
  if (SoundMixer) SoundMixer->SetFloat("MusicVolume", volume);
}

void TSK_SFXController::SetSFXVolume(float volume) {
  if (SoundMixer) SoundMixer->SetFloat("SFXVolume", volume);
}

void TSK_SFXController::LoadDefaultVolumes() {
  const SaveData* save = SaveData::Instance.get();
  // Without a record the mixer keeps its current gains.
  if (!save) return;
  SetMusicVolume(save->MusicVolume);
  SetSFXVolume(save->SFXVolume);
}

}  // namespace PelkoInteractive::Tessaly
