#pragma once
// The kit's gameplay controller, on the gameplay panel: everything around a level that is not the
// game itself. The start counter (3, 2, 1, "GO"), the score text, optional sub-levels, the
// level-end dialogue with its complete or failed banner, coin rewards, the rewarded-video offer
// after a fall, the lose dialogue with its revive countdown, the rate-us schedule, and the pause
// dialogue. The game reports to it through the game manager (GameWin, GameLoose, UpdateScore).
//
// Sections: records; settings; widgets; operations; run-time state.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "common/TessalyTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {
class Text;
class Image;
class Button;
class ParticleSystem;
}  // namespace engine

namespace PelkoInteractive::Tessaly {

// Reward rule of a level end.
struct RewardData {
  CurrencyTypes RewardType = CurrencyTypes::Coins;
  int BaseAmount = 0;
  bool EnableRewardMultiplier = false;
  RewardMultipliers MultiplierCondition = RewardMultipliers::Level;
  bool IsMultiplierEnabled() const { return EnableRewardMultiplier; }
};

// One character object of the gameplay scene.
struct PlayerAttributes {
  engine::Ref<engine::GameObject> PlayerObject;
  // The object's name, or "No Player Assigned !".
  std::string GetPlayerName() const;
};

class TSK_GamePlay : public engine::Component {
 public:
  // The single-precision third: a cleanliness at or above it completes the level.
  static constexpr float kCompleteThreshold = 0.33333334f;

  // --- Settings (scene content) ---------------------------------------------------------
  bool DeactivateOnStart = false;
  std::vector<PlayerAttributes> Players;
  bool RandomSpawn = false;
  std::vector<engine::Ref<engine::Transform>> SpawnPoints;
  bool EnableStartCounter = false;
  bool EnableScoring = false;
  bool EnableSublevelSystem = false;
  int TotalSubLevels = 3;
  bool EnableRewardSystem = false;
  RewardData GameReward;
  bool EnableReviveSystem = false;
  int ReviveCountdown = 0;
  int RateCounter = 0;
  int FirstRateDisplayInterval = 2;
  int AfterRatingDisplayInterval = 10;
  float GameWinDelay = 0;
  float GameLooseDelay = 0;
  int LevelWinCounter = 3;
  int LevelLooseCounter = 3;

  // --- Widgets (scene content) ----------------------------------------------------------
  engine::Ref<engine::GameObject> ScorePanel;
  engine::Ref<engine::Text> ScoreText;
  engine::Ref<engine::GameObject> SubLevelPanel;
  engine::Ref<engine::Text> SubCurrentLevel;
  engine::Ref<engine::Text> SubNextLevel;
  engine::Ref<engine::Image> SubLevelProgress;
  engine::Ref<engine::GameObject> StartCounterObject;
  engine::Ref<engine::Text> StartCounterText;
  engine::Ref<engine::GameObject> PauseDialogue;
  engine::Ref<engine::GameObject> ExitDialogue;
  engine::Ref<engine::GameObject> RewardPanel;
  engine::Ref<engine::GameObject> completeBanner;
  engine::Ref<engine::GameObject> failedBanner;
  engine::Ref<engine::Text> RewardText;
  engine::Ref<engine::GameObject> GameWinDialogue;
  engine::Ref<engine::GameObject> GameWinTitleObject;
  engine::Ref<engine::GameObject> SubLevelWinTitleObject;
  engine::Ref<engine::GameObject> GameWinMenuButton;
  engine::Ref<engine::GameObject> GameWinNextButton;
  engine::Ref<engine::GameObject> GameLooseDialogue;
  engine::Ref<engine::Button> ReviveButton;
  engine::Ref<engine::Image> ReviveFill;
  // The revive offer after the washer's first fall: a card of its own, shown in place of the
  // level-end content, with its count-down (text and fill) and its two buttons bound to
  // WatchReviveVideo and DeclineRevive.
  engine::Ref<engine::GameObject> watchVideoButton;
  engine::Ref<engine::GameObject> LevelEndContent;
  engine::Ref<engine::Text> ReviveOfferText;
  engine::Ref<engine::Image> ReviveOfferFill;
  engine::Ref<engine::ParticleSystem> confetti;

  // --- Operations -----------------------------------------------------------------------
  void GameWin(float perc);
  void GameLoose();
  void RevivePlayer();
  void UpdateScore();
  void OverrideRewardsValue(int rewardVal);
  void UpdateSubLevelUI();
  void PauseGame();
  void ResumeGame();
  void LoadMainMenu();
  void ReloadGame();
  bool IsRewardsEnabled() const { return EnableRewardSystem; }
  // The revive offer's buttons: play the rewarded video (the count-down stops while it is on
  // screen; the washer revives when it closes having paid), or turn the offer down.
  void WatchReviveVideo();
  void DeclineRevive();

  // Answers whether a rewarded video can be shown now: the hook when set (tests), else the ads
  // facade.
  static std::function<bool()> RewardVideoAvailable;
  static bool IsRewardVideoAvailable();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Leaving the application mid-level pauses it behind the pause dialogue, as a player expects;
  // coming back leaves it paused until the player goes on.
  void OnApplicationPause(bool paused) override;

  // --- Run-time state (read by tests and the debug view) ---------------------------------
  bool firstReviewAsked = false;
  engine::Ref<engine::GameObject> currentPlayerObj;
  int currentPlayer = 0;
  int currentLevel = 0;
  int startCounter = 3;
  int currentSublevel = 0;
  int reviveCounter = 0;
  int rewardAmount = 0;
  // The coin total as the level-end dialogue opened, before the level paid (the card counts up
  // from it).
  std::int32_t coinsBeforeReward = 0;
  int currentWinCounter = 0;
  int currentLooseCounter = 0;
  bool GameEnded = false;
  // Open: the offer counts down; Watching: its rewarded video is on screen.
  enum class ReviveOffer { None, Open, Watching };
  ReviveOffer reviveOffer = ReviveOffer::None;
  double reviveOfferLeft = 0;  // real seconds left on the offer's count-down
  std::optional<AdPlacements> pausePlacement;
  std::optional<AdPlacements> levelWinPlacement;
  std::optional<AdPlacements> levelFailedPlacement;

 private:
  void OnGameInitialized();
  void UserRatedApp();
  // Adds the level's reward to the coins; saves unless the caller saves right after.
  void CalculateRewards(bool win, bool save = true);
  void RateUsStep();
  void ShowPlacement(const std::optional<AdPlacements>& placement, Shared::PlacementNames name);
  engine::Routine StartCounterRoutine();
  engine::Routine LevelEndRoutine(bool win);
  engine::Routine LoseRoutine();
  engine::Routine ReviveCountdownRoutine();
  void OpenReviveOffer();
  // The offer is over without a revive: the level-end content comes back.
  void CloseReviveOffer();
  void RewardedVideoClosed();
  bool rateSubscribed_ = false;
  // The level-end routine behind the shown dialogue: it ends with the dialogue, so its late pause
  // never lands on the level that follows.
  engine::RoutineHandle levelEndRoutine_;
};

}  // namespace PelkoInteractive::Tessaly
