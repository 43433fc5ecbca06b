// The audio controller and the settings panel: the sound toggle, discard and save, the music
// loops and the cross-fade's volumes and timing.
#include <gtest/gtest.h>

#include <vector>

#include "KitPanelsSupport.h"
#include "common/TSKSettings.h"
#include "kit/SaveData.h"
#include "platform/engine/Time.h"

using namespace PelkoInteractive::Tessaly;

// Drives the sound controller and the settings panel through button clicks and slider values, and
// checks that the places a volume lives in agree or differ as they should: the save data, the gain
// in use, the slider and the saved file. Each test calls BuildPanels before it uses menu, settings
// or sfx, since these come from the built panels. Tests about playback then step the world frame
// by frame and read the clip, position and volume of the audio source.
class AudioSettingsTest : public flowtest::PanelsTest {};

TEST_F(AudioSettingsTest, TheSoundToggleSwitchesBothVolumesBetweenFullAndSilent) {
  BuildPanels();
  SaveData& save = *SaveData::Instance;
  struct Step {
    float stored;
    const char* icon;
  };
  // The stored default of 1.0 counts as sound on: the first press mutes.
  const Step steps[] = {{-80, "SoundOffButton"}, {0, "SoundOnButton"}, {-80, "SoundOffButton"}};
  for (const Step& s : steps) {
    // The panel stays open between rounds, so from the second round on an open panel is enough
    // even if the click reports false.
    ASSERT_TRUE(Click("SettingsButton") || menu->SettingsScreen->activeSelf());
    ASSERT_TRUE(Click("SoundToggle"));
    EXPECT_FLOAT_EQ(save.MusicVolume, s.stored);
    EXPECT_FLOAT_EQ(save.SFXVolume, s.stored);
    EXPECT_FLOAT_EQ(Gain("MusicVolume"), s.stored);
    EXPECT_FLOAT_EQ(Gain("SFXVolume"), s.stored);
    EXPECT_EQ(settings->sound->sprite.name, s.icon);
  }
}

TEST_F(AudioSettingsTest, DiscardPutsTheStoredGainBackAndSaveKeepsTheSliderGainForThisRun) {
  BuildPanels();
  Click("SettingsButton");
  // Two presses take the stored 1.0 to -80 and then to 0, which gives discard a known value to
  // return to.
  Click("SoundToggle");
  Click("SoundToggle");  // stored volumes now 0
  // Moving the slider changes the gain at once, before anything is saved.
  settings->MusicSlider->SetValue(-30);
  EXPECT_FLOAT_EQ(Gain("MusicVolume"), -30);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), TSKSettings::Instance().PauseTimeScale);
  ASSERT_TRUE(Click("DiscardAndCloseButton"));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the menu runs on as before the panel";
  EXPECT_FLOAT_EQ(Gain("MusicVolume"), 0);
  EXPECT_FLOAT_EQ(settings->MusicSlider->value(), 0);
  EXPECT_FALSE(menu->SettingsScreen->activeSelf());

  Click("SettingsButton");
  settings->SFXSlider->SetValue(-20);
  ASSERT_TRUE(Click("SaveSettingsButton"));
  EXPECT_FLOAT_EQ(Gain("SFXVolume"), -20);
  EXPECT_FLOAT_EQ(SaveData::Instance->SFXVolume, 0) << "sliders do not change the stored volume";
  // The file holds the stored 0 and not the slider's -20, so pressing save does not write the gain
  // in use.
  EXPECT_FLOAT_EQ(SavedFile(persistent)["SFXVolume"].get<float>(), 0);
}

TEST_F(AudioSettingsTest, TheVibrationToggleFlipsTheStoredFlagAndItsIcon) {
  BuildPanels();
  Click("SettingsButton");
  world->Step(kFrame);  // the panel starts
  ASSERT_TRUE(SaveData::Instance->Vibrate);
  EXPECT_EQ(settings->vibrate->sprite.name, "VibrateOnButton");
  Click("VibrateToggle");
  EXPECT_FALSE(SaveData::Instance->Vibrate);
  EXPECT_EQ(settings->vibrate->sprite.name, "VibrateOffButton");
  Click("SaveSettingsButton");
  EXPECT_EQ(SavedFile(persistent)["Vibrate"], false);
}

TEST_F(AudioSettingsTest, TheMenuMusicDoesNotRestartWhenAskedAgain) {
  BuildPanels();
  engine::AudioSource& music = *sfx->BGAudioSource;
  ASSERT_TRUE(music.isPlaying());
  EXPECT_EQ(music.clip, sfx->MenusMusic);
  EXPECT_TRUE(sfx->Initialized);
  // A second of playback moves the position well away from 0, so that a restart would show.
  Run(1.0);
  const float at = music.time();
  EXPECT_GT(at, 0.9f);
  sfx->PlayMusicLoop(SoundType::MenusMusic);
  // No frame runs between the two readings, so an equal position means the request left the loop
  // alone.
  EXPECT_FLOAT_EQ(music.time(), at);
  sfx->StopMusicLoop();
  EXPECT_FALSE(sfx->Initialized);
  sfx->PlayMusicLoop(SoundType::MenusMusic);
  EXPECT_LT(music.time(), 0.01f) << "after a stop the menu music starts again";
}

TEST_F(AudioSettingsTest, ACrossFadeLowersToTheGameplayVolumeSwitchesAndRisesFromSilence) {
  BuildPanels();
  engine::AudioSource& music = *sfx->BGAudioSource;
  // With these values the falling half goes from 1.0 to 0.6 and the rising half from 0 to 0.6.
  sfx->GamePlayVolume = 0.6f;
  sfx->SoundFadeDuration = 0.5f;
  music.volume = 1.0f;
  engine::Time::SetTimeScale(0.01f);  // the fade runs in real time
  sfx->CrossFadeMusicLoop(SoundType::GamePlayMusic);
  EXPECT_FALSE(sfx->Initialized);

  std::vector<float> outVolumes, inVolumes;
  double switchedAt = -1, endedAt = -1;
  const double start = engine::Time::unscaledTime();
  // At 60 frames a second this is 4 s, longer than the two halves may take at most (1.6 s each,
  // 3.2 s together).
  for (int frame = 0; frame < 240; ++frame) {
    world->Step(kFrame);
    const double t = engine::Time::unscaledTime() - start;
    // The clip tells the halves apart: until it changes, the menu music is still fading out.
    if (music.clip == sfx->MenusMusic) {
      outVolumes.push_back(music.volume);
    } else {
      // The -1 means "not seen yet", so only the first frame with the new clip sets the time.
      if (switchedAt < 0) switchedAt = t;
      inVolumes.push_back(music.volume);
      if (endedAt < 0 && music.volume >= 0.6f - 1e-6f) endedAt = t;
    }
  }
  ASSERT_FALSE(outVolumes.empty());
  ASSERT_FALSE(inVolumes.empty());
  // A linear fall of 0.4 over 0.5 s loses about 0.013 in one frame, to about 0.987. The two bounds
  // ask for a first step that moves but does not jump.
  EXPECT_LT(outVolumes.front(), 1.0f);
  EXPECT_GT(outVolumes.front(), 0.95f);
  EXPECT_FLOAT_EQ(outVolumes.back(), 0.6f) << "the first half ends at the gameplay volume, not at 0";
  EXPECT_LT(inVolumes.front(), 0.1f) << "the second half rises from silence";
  EXPECT_FLOAT_EQ(inVolumes.back(), 0.6f);
  for (std::size_t i = 1; i < outVolumes.size(); ++i) EXPECT_LE(outVolumes[i], outVolumes[i - 1]);
  for (std::size_t i = 1; i < inVolumes.size(); ++i) EXPECT_GE(inVolumes[i], inVolumes[i - 1]);
  EXPECT_EQ(music.clip, sfx->GamePlayMusic);
  EXPECT_TRUE(music.isPlaying());
  // Real time (a game-time fade would take 100 times longer here), and each step also waits its
  // own share of a frame, so a half of 0.5 s takes two to three times that.
  EXPECT_GE(switchedAt, 0.95);
  EXPECT_LE(switchedAt, 1.6);
  EXPECT_GE(endedAt - switchedAt, 0.95);
  EXPECT_LE(endedAt - switchedAt, 1.6);
}

TEST_F(AudioSettingsTest, ANewCueCutsOffThePlayingOne) {
  BuildPanels();
  engine::AudioSource& effects = *sfx->SFXAudioSource;
  sfx->PlaySingleSFX(SoundType::LevelComplete);
  Run(0.3);
  EXPECT_EQ(effects.clip, sfx->LevelComplete);
  sfx->PlaySingleSFX(SoundType::ButtonPressed);
  EXPECT_EQ(effects.clip, sfx->ButtonPress);
  // A position near 0 shows that the new cue starts at its beginning and does not take over the
  // 0.3 s already played.
  EXPECT_LT(effects.time(), 0.01f);
  EXPECT_TRUE(effects.isPlaying());
}

TEST_F(AudioSettingsTest, TheControllerAppliesTheStoredVolumesAndASecondOneRemovesItself) {
  // The save data must be in place before BuildPanels, because the test expects the controller to
  // take its volumes from there.
  SaveData::Instance = std::make_unique<SaveData>();
  SaveData::Instance->MusicVolume = -12;
  SaveData::Instance->SFXVolume = -80;
  BuildPanels();
  EXPECT_FLOAT_EQ(Gain("MusicVolume"), -12);
  EXPECT_FLOAT_EQ(Gain("SFXVolume"), -80);
  engine::GameObject& copy = engine::GameObject::Create("SFXController (copy)");
  copy.AddComponent<TSK_SFXController>();
  // The reference turns false once its object is destroyed, so it can be tested after the frame
  // below, when a plain C++ reference could not.
  engine::Ref<engine::GameObject> ref(copy);
  world->Step(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_EQ(TSK_SFXController::Instance(), sfx);
}
