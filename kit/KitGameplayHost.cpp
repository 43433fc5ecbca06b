// The kit's answers to the gameplay: the progress record, the settings, the game manager and,
// through the kit's ads wrapper, the rewarded video.
#include "common/TSKSettings.h"
#include "gameplay/GameplayHost.h"
#include "kit/AdsManager.h"
#include "kit/GameManager.h"
#include "kit/KitHosts.h"
#include "kit/SaveData.h"
#include "kit/TSK_GamePlay.h"
#include "monetisation/Vantle.h"

namespace PelkoInteractive::Tessaly {

namespace {

// Holds no state of its own: answers are looked up at each call, so a reloaded record or a newly
// found controller takes effect at once.
class KitGameplayHost final : public GameplayHost {
 public:
  // Without a live record the answer is 1, the same level a new SaveData starts with; VibrationOn
  // likewise falls back to the record's default.
  int CurrentLevel() const override { return SaveData::Instance ? SaveData::Instance->Level : 1; }
  bool VibrationOn() const override { return SaveData::Instance ? SaveData::Instance->Vibrate : true; }
  float DefaultTimeScale() const override { return TSKSettings::GetDefaultTimeScale(); }
  float LevelEndDelay() const override {
    const TSK_GamePlay* gc = GameManager::Instance().GC.get();
    return gc ? gc->GameWinDelay : 0.0f;
  }

  bool RewardedVideoReady() const override { return Vantle::AdsManager::IsRewardVideoAvailable(); }
  void ShowRewardedVideo() override { Vantle::AdsManager::ShowRewardedVideo(); }
  engine::Event<>& RewardedVideoCompleted() override { return Vantle::Vantle::OnRewardedVideoCompleted; }

  void WasherFell() override { GameManager::Instance().resumeCounter += 1; }
  void WasherRevived() override {
    // Reads GC directly instead of through RequireGC, so a revival without a controller passes
    // without a warning, while LevelEnded would log one.
    if (TSK_GamePlay* gc = GameManager::Instance().GC.get()) gc->RevivePlayer();
  }
  void LevelEnded(float cleanliness) override { GameManager::Instance().GameWin(cleanliness); }
  void LevelReset() override {
    GameManager& gm = GameManager::Instance();
    // The fall count starts again from 0 for the new attempt.
    gm.resumeCounter = 0;
    gm.CheckAdStatus(Shared::PlacementNames::MainMenu);
  }
};

}  // namespace

void InstallKitGameplayHost() {
  // Install is given this object's address, so the host is static and outlives the call.
  static KitGameplayHost host;
  GameplayHost::Install(&host);
}

}  // namespace PelkoInteractive::Tessaly
