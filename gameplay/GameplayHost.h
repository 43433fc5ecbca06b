#pragma once
// Everything the gameplay asks of the game around it (the kit, and the mediation behind the kit):
// the progress record's level and vibration switch, the normal time scale, the rewarded video,
// and the level's reports (the washer fell or came back, the level ended or starts again).
//
// The gameplay includes only this header and links none of the kit: the kit installs its host
// when the gameplay scene is built (kit/KitHosts.h). Without one, Current() is a host with
// the kit's defaults that hears nothing, so gameplay code runs alone in its own tests.
#include "platform/engine/Event.h"

namespace PelkoInteractive::Tessaly {

class GameplayHost {
 public:
  virtual ~GameplayHost() = default;

  // The installed host, or the default one.
  static GameplayHost& Current() {
    static GameplayHost fallback;
    return installed_ ? *installed_ : fallback;
  }
  // host null: back to the default. The host must outlive its installation.
  static void Install(GameplayHost* host) { installed_ = host; }

  // The level number in the progress record.
  virtual int CurrentLevel() const { return 1; }
  // The player's vibration switch.
  virtual bool VibrationOn() const { return true; }
  // The time scale of normal play (a revive and a new level go back to it).
  virtual float DefaultTimeScale() const { return 1.0f; }
  // The game-time seconds between a level's end and the kit's level-end dialogue.
  virtual float LevelEndDelay() const { return 0.0f; }

  // A rewarded video is ready to play; playing one.
  virtual bool RewardedVideoReady() const { return false; }
  virtual void ShowRewardedVideo() {}
  // Raised when a rewarded video earned its reward.
  virtual engine::Event<>& RewardedVideoCompleted() { return rewardedVideoCompleted_; }

  // The washer fell (the level is lost unless the player revives it).
  virtual void WasherFell() {}
  // The washer is back in play after a fall.
  virtual void WasherRevived() {}
  // The level ended with this cleanliness (0..1).
  virtual void LevelEnded(float cleanliness) {}
  // The run is reset for the next level or a retry.
  virtual void LevelReset() {}

 private:
  static inline GameplayHost* installed_ = nullptr;
  engine::Event<> rewardedVideoCompleted_;
};

}  // namespace PelkoInteractive::Tessaly
