#pragma once
// The kit's audio controller, for the whole run: one looping music channel that cross-fades
// between the menu and gameplay music, one effect channel for short cues (a new cue cuts the
// last one off), and a mixer whose gains "MusicVolume" and "SFXVolume" carry the player's
// volumes in decibels (0 full, -80 silent), handed over unchanged.
#include <memory>

#include "common/SharedTypes.h"
#include "common/TessalyTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PersistentInstance.h"
#include "platform/engine/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class AudioMixer;
}  // namespace engine

namespace PelkoInteractive::Tessaly {

class TSK_SFXController : public engine::Component {
 public:
  enum class FadeType { In = 0, Out = 1 };
  using Clip = std::shared_ptr<const engine::AudioClip>;

  // The live controller, or null.
  static TSK_SFXController* Instance() { return engine::PersistentInstance<TSK_SFXController>::Get(); }

  // SFX settings
  float SoundFadeDuration = 0.5f;  // seconds per half of a cross-fade, 0 to 2
  // Background music
  Clip SplashScreen;
  Clip MenusMusic;
  Clip GamePlayMusic;
  // Music volumes (channel volume, 0 to 1)
  float MenusMusicVolume = 1.0f;
  float GamePlayVolume = 1.0f;
  // Gameplay effects
  Clip LevelComplete;
  Clip LevelFailed;
  Clip CountDown;
  // Interface effects
  Clip ButtonPress;
  Clip VirtualItemPurchase;
  // Audio sources
  engine::Ref<engine::AudioSource> BGAudioSource;
  engine::Ref<engine::AudioSource> SFXAudioSource;
  // Audio mixers
  std::shared_ptr<engine::AudioMixer> SoundMixer;

  // True while the menu music started by PlayMusicLoop is the current music.
  bool Initialized = false;

  // GamePlayMusic starts at once; MenusMusic starts only when it is not already the music.
  void PlayMusicLoop(SoundType audioType);
  void CrossFadeMusicLoop(SoundType audioType);
  void StopMusicLoop();
  void PauseMusicLoop();
  void ResumMusicLoop();
  void PlaySingleSFX(SoundType audioType);
  void SetMusicVolume(float volume);
  void SetSFXVolume(float volume);
  void LoadDefaultVolumes();

  void Awake() override;
  void Start() override;

 private:
  void OnGameInitialized();
  // Moves the music channel's volume from 1 (Out) or 0 (In) to GamePlayVolume over about timer
  // seconds of real time; at the end of an Out it switches to audio and fades In.
  engine::Routine FadeSwitchAudio(float timer, FadeType fadeType, Clip audio);
};

}  // namespace PelkoInteractive::Tessaly
