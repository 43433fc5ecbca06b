#pragma once
// What washing sounds and feels like: the brush's loop rising in pitch with the streak, a bell
// and "Great!" for a plate nine tenths clean, a twinkle and "Perfect!" for a spotless one, a
// clatter when the washer falls, and water from the nozzle while the head is down. It only reads the game's state and
// plays sounds, particles and the HUD's washer pop-up, so nothing the game decides or reports depends on it.
#include <memory>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/ParticleSystem.h"

namespace gameplay {
class PlayerController;
}

namespace scenes {

class WasherSounds : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> scrub;    // the head's looping brush
  engine::Ref<engine::AudioSource> effects;  // one-shots
  engine::Ref<gameplay::PlayerController> washer;
  engine::Ref<engine::ParticleSystem> spray;
  std::shared_ptr<const engine::AudioClip> ding, sparkle, crash;
  // Sources routed through the kit's effects volume once its mixer exists.
  std::vector<engine::Ref<engine::AudioSource>> mixed;
  float pitchPerStreak = 0.05f;  // the brush's pitch rises this much per plate of the streak
  float maxPitch = 1.5f;
  float cleanShare = 0.9f;  // a plate at least this clean rings the bell
  float sprayDepth = 0.4f;  // how far down (of the washer's travel) the nozzle starts spraying

  void Start() override;
  void Update() override;

 private:
  int seenTotal_ = 0, seenCleaned_ = 0;
  bool fell_ = false, spraying_ = false;
};

}  // namespace scenes
