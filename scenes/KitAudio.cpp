// The audio controller's object: two channels (looping music, one-at-a-time effects) routed
// through a mixer whose exposed gains "MusicVolume" and "SFXVolume" carry the player's volumes,
// and the synthesised clips. Made in every scene; the first one lives for the run.
#include <memory>

#include "kit/TSK_SFXController.h"
#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "scenes/KitScenes.h"
#include "scenes/KitSounds.h"

namespace scenes {

namespace {

using PelkoInteractive::Tessaly::TSK_SFXController;

// A clip synthesised only when its samples are first needed (the window mixing it); until then
// it only reports its length.
std::shared_ptr<const engine::AudioClip> Make(const char* name, float seconds, SynthClip (*synth)()) {
  return std::make_shared<engine::AudioClip>(name, kSynthSampleRate, 1, static_cast<int>(SynthSampleCount(seconds)),
                                             [synth] { return synth().samples; });
}

// Made once per process: every scene's controller shares the same clips.
struct KitClips {
  std::shared_ptr<const engine::AudioClip> splash = Make("SplashScreen", kSplashCueSeconds, SplashCue);
  std::shared_ptr<const engine::AudioClip> menu = Make("MenusMusic", kMenuMusicSeconds, MenuMusic);
  std::shared_ptr<const engine::AudioClip> gameplay = Make("GamePlayMusic", kGamePlayMusicSeconds, GamePlayMusic);
  std::shared_ptr<const engine::AudioClip> complete = Make("LevelComplete", kLevelCompleteSeconds, LevelCompleteCue);
  std::shared_ptr<const engine::AudioClip> failed = Make("LevelFailed", kLevelFailedSeconds, LevelFailedCue);
  std::shared_ptr<const engine::AudioClip> button = Make("ButtonPress", kButtonClickSeconds, ButtonClick);
  std::shared_ptr<const engine::AudioClip> countDown = Make("CountDown", kCountDownSeconds, CountDownBeep);
  std::shared_ptr<const engine::AudioClip> purchase = Make("VirtualItemPurchase", kPurchaseChimeSeconds, PurchaseChime);
};
const KitClips& Clips() {
  static const KitClips clips;
  return clips;
}

}  // namespace

void BuildAudioController() {
  if (TSK_SFXController::Instance()) return;  // the live one carries on
  const KitClips& clips = Clips();
  engine::GameObject& root = engine::GameObject::Create("SFXController");

  auto mixer = std::make_shared<engine::AudioMixer>("SoundMixer");
  mixer->AddGroup("Music", "MusicVolume");
  mixer->AddGroup("SFX", "SFXVolume");

  auto channel = [&](const char* name, const char* group, bool loop) -> engine::AudioSource& {
    engine::GameObject& o = engine::GameObject::Create(name, &root.transform());
    auto& source = o.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.loop = loop;
    source.mixer = mixer;
    source.outputGroup = group;
    return source;
  };
  engine::AudioSource& music = channel("BGAudioSource", "Music", true);
  engine::AudioSource& effects = channel("SFXAudioSource", "SFX", false);

  // Made ahead by a window, in the order the game first wants them.
  for (const auto* clip : {&clips.splash, &clips.menu, &clips.button, &clips.countDown, &clips.gameplay,
                           &clips.complete, &clips.failed, &clips.purchase})
    root.world().audio().Preload(*clip);

  auto& sfx = root.AddComponent<TSK_SFXController>();
  sfx.SoundFadeDuration = 0.5f;
  sfx.SplashScreen = clips.splash;
  sfx.MenusMusic = clips.menu;
  sfx.GamePlayMusic = clips.gameplay;
  sfx.MenusMusicVolume = 0.8f;
  sfx.GamePlayVolume = 0.6f;  // music sits under the effects while washing
  sfx.LevelComplete = clips.complete;
  sfx.LevelFailed = clips.failed;
  sfx.CountDown = clips.countDown;
  sfx.ButtonPress = clips.button;
  sfx.VirtualItemPurchase = clips.purchase;
  sfx.BGAudioSource = &music;
  sfx.SFXAudioSource = &effects;
  sfx.SoundMixer = mixer;
}

}  // namespace scenes
