/*
 * Carries a level from panel enable to its result. Enabling subscribes a one-shot initialiser and
 * asks the game manager to initialise; the initialiser copies saved progress into run-time fields
 * and resets the widgets. GameWin judges a finish by its fraction and starts LevelEndRoutine,
 * which pays, saves and shows placements, while GameLoose runs a separate dialogue and countdown.
 * GameEnded lets only the first result through until a revive or a new initialisation clears it.
 * Update, the offer buttons, the video-closed handler and LevelEndRoutine share reviveOffer, and
 * the routine holds back its placements until that is None.
 */
#include "kit/TSK_GamePlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/SharedUtils.h"
#include "common/TSKSettings.h"
#include "gameplay/Spawner.h"
#include "kit/AdsManager.h"
#include "kit/GameManager.h"
#include "kit/KitSound.h"
#include "kit/SaveData.h"
#include "kit/SetShown.h"
#include "kit/TSK_InterfaceController.h"
#include "kit/TSK_SFXController.h"
#include "kit/TSK_SaveSystem.h"
#include "monetisation/Vantle.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/UI.h"
#include "platform/sdk/NativeServices.h"

namespace PelkoInteractive::Tessaly {

// Sections: enabling and the one-shot initialiser; level end (rewards, rate-us, placements);
// lose with the revive offer; widgets and buttons.

std::function<bool()> TSK_GamePlay::RewardVideoAvailable;

namespace {
// An unassigned widget is skipped, so a scene may leave out any text set through here; SetFill
// does the same for images.
void SetText(const engine::Ref<engine::Text>& t, const std::string& value) {
  if (t) t->text = value;
}
void SetFill(const engine::Ref<engine::Image>& image, float amount) {
  if (image) image->fillAmount = amount;
}
// A divisor setting below 1 is a scene set-up error; it is reported once per setting and the
// step it guards is skipped instead of dividing by zero.
bool DivisorOk(int value, const char* field) {
  if (value >= 1) return true;
  engine::Debug::LogError(std::string("TSK_GamePlay.") + field + " must be 1 or more (it is " + std::to_string(value) +
                          "); the step that uses it is skipped");
  return false;
}
}  // namespace

std::string PlayerAttributes::GetPlayerName() const {
  return PlayerObject ? PlayerObject->name : std::string("No Player Assigned !");
}

bool TSK_GamePlay::IsRewardVideoAvailable() {
  return RewardVideoAvailable ? RewardVideoAvailable() : Vantle::AdsManager::IsRewardVideoAvailable();
}

// --- Enabling and the one-shot initialiser ------------------------------------------------

void TSK_GamePlay::OnEnable() {
  pausePlacement = TSKSettings::GetPlacementByName(Shared::PlacementNames::PauseScreen);
  levelWinPlacement = TSKSettings::GetPlacementByName(Shared::PlacementNames::LevelComplete);
  levelFailedPlacement = TSKSettings::GetPlacementByName(Shared::PlacementNames::LevelFailed);

  GameManager& gm = GameManager::Instance();
  // Subscribed before InitializeGame, because an event raised during that call would otherwise be
  // missed.
  gm.OnGameInitialized.Add(this, &TSK_GamePlay::OnGameInitialized);
  gm.InitializeGame();

  gm.InitializeGC();
  Vantle::AdsManager::HideBanner();
  if (TSK_SFXController* s = AvailableSfx()) s->CrossFadeMusicLoop(SoundType::GamePlayMusic);
  // Reads currentLevel, which OnGameInitialized fills from the save, so the level events belong
  // after InitializeGame.
  Vantle::AdsManager::LevelStartEvent(currentLevel);
  Vantle::AdsManager::SceneLoadEvent("GamePlay", currentLevel);
  engine::Trace::Emit("dialog", {{"name", gameObject().name}, {"shown", true}, {"level", currentLevel}});

  sdk::Native().onPlayerChoseToRate.Add(this, &TSK_GamePlay::UserRatedApp);
  Vantle::Vantle::OnRewardedVideoClosed.Add(this, &TSK_GamePlay::RewardedVideoClosed);
  rateSubscribed_ = true;
}

void TSK_GamePlay::OnDisable() {
  engine::Trace::Emit("dialog", {{"name", gameObject().name}, {"shown", false}});
  // The flag covers both subscriptions made at the end of OnEnable, so they are removed only if
  // they were added.
  if (rateSubscribed_) {
    sdk::Native().onPlayerChoseToRate.Remove(this, &TSK_GamePlay::UserRatedApp);
    Vantle::Vantle::OnRewardedVideoClosed.Remove(this, &TSK_GamePlay::RewardedVideoClosed);
  }
  rateSubscribed_ = false;
  // Drops the offer without CloseReviveOffer, so a panel being disabled changes neither the time
  // scale nor the level-end widgets.
  reviveOffer = ReviveOffer::None;
}

void TSK_GamePlay::OnGameInitialized() {
  GameManager& gm = GameManager::Instance();
  // Removing itself first makes this run once per enable; left in place, it would be added again
  // by the next OnEnable.
  gm.OnGameInitialized.Remove(this, &TSK_GamePlay::OnGameInitialized);
  SaveData& save = *SaveData::Instance;

  gm.Score = 0;
  startCounter = 3;
  // A stored sub-level outside 0..TotalSubLevels can never be completed, so the level would
  // never advance: it is a bad value, and counts from 0 again.
  if (save.SubLevel < 0 || save.SubLevel > TotalSubLevels) {
    engine::Debug::LogWarning("The saved sub-level " + std::to_string(save.SubLevel) + " is outside 0 to " +
                              std::to_string(TotalSubLevels) + "; it counts from 0");
    save.SubLevel = 0;
  }
  // Copied only after the range check. With TotalSubLevels 3, a saved 3 is kept and a saved 5
  // becomes 0. UpdateSubLevelUI below divides this value by the total for its progress bar.
  currentSublevel = save.SubLevel;
  rewardAmount = 0;
  GameEnded = false;
  reviveOffer = ReviveOffer::None;
  currentLevel = save.Level;
  currentPlayer = gm.CurrentPlayer;

  SetShown(PauseDialogue, false);
  SetShown(ExitDialogue, false);
  SetShown(GameLooseDialogue, false);
  SetShown(GameWinDialogue, false);
  if (ReviveButton) ReviveButton->gameObject().SetActive(false);
  SetShown(RewardPanel, false);
  SetShown(GameWinTitleObject, false);
  SetShown(SubLevelWinTitleObject, false);
  if (EnableSublevelSystem) {
    UpdateSubLevelUI();
    SetShown(SubLevelPanel, true);
    SetShown(GameWinMenuButton, true);
    SetShown(GameWinNextButton, true);
  } else {
    SetShown(SubLevelPanel, false);
    SetShown(GameWinNextButton, false);
    SetShown(GameWinMenuButton, true);
  }
  if (EnableStartCounter) {
    SetShown(StartCounterObject, true);
    StartCoroutine(StartCounterRoutine());
  } else {
    SetShown(StartCounterObject, false);
  }
  SetShown(ScorePanel, EnableScoring);

  if (Players.empty()) {
    // The next three cases must stay in this order: an empty list, then an index out of range
    // (with 3 players only 0 to 2 pass), then the lookup. In the first two, currentPlayerObj is
    // not assigned here.
    engine::Debug::LogError("No Players have been assigned in the inspector !");
  } else if (currentPlayer < 0 || currentPlayer >= static_cast<int>(Players.size())) {
    engine::Debug::LogError("GameManager.CurrentPlayer " + std::to_string(currentPlayer) +
                            " is not a character of TSK_GamePlay.Players; none is activated");
  } else {
    // Everyone is switched off before the chosen one is switched on; the other way round the
    // chosen character would end up hidden.
    if (DeactivateOnStart)
      for (auto& p : Players)
        if (p.PlayerObject) p.PlayerObject->SetActive(false);
    currentPlayerObj = Players[currentPlayer].PlayerObject;
    if (currentPlayerObj) currentPlayerObj->SetActive(true);
    engine::Trace::Emit(
        "player", {{"event", "active"}, {"index", currentPlayer}, {"name", Players[currentPlayer].GetPlayerName()}});
  }

  if (RandomSpawn && currentPlayerObj && !SpawnPoints.empty()) {
    // Relies on Range leaving out its upper bound: with 4 points the index must be 0 to 3. An
    // unassigned point leaves the character where it stands.
    const int index = engine::Random::Range(0, static_cast<int>(SpawnPoints.size()));
    if (engine::Transform* point = SpawnPoints[index].get()) {
      currentPlayerObj->transform().SetPosition(point->position());
      currentPlayerObj->transform().SetRotation(point->rotation());
    }
  }
}

// Takes four real-time seconds in all: 3, 2, 1 and "GO" for one second each. startCounter is 0
// while "GO" shows and -1 once the count is over, and the game manager is told last, after the
// counter is hidden.
engine::Routine TSK_GamePlay::StartCounterRoutine() {
  startCounter = 3;
  SetText(StartCounterText, "3");
  co_await engine::WaitForSecondsRealtime(1);
  startCounter = 2;
  SetText(StartCounterText, "2");
  co_await engine::WaitForSecondsRealtime(1);
  startCounter = 1;
  SetText(StartCounterText, "1");
  co_await engine::WaitForSecondsRealtime(1);
  startCounter = 0;
  SetText(StartCounterText, "GO");
  co_await engine::WaitForSecondsRealtime(1);
  startCounter = -1;
  SetShown(StartCounterObject, false);
  GameManager::Instance().StartCounterComplete();
}

// --- Level end ------------------------------------------------------------------------------

void TSK_GamePlay::GameWin(float perc) {
  // Repeated or late reports are ignored, including a win after GameLoose, since both methods
  // share this flag.
  if (GameEnded) return;
  // A fraction of exactly one third in single precision passes, while 0.33 fails.
  const bool win = perc >= kCompleteThreshold;
  if (!win) {
    if (TSK_SFXController* s = AvailableSfx()) {
      s->StopMusicLoop();
      s->PlaySingleSFX(SoundType::LevelFailed);
    }
    SetShown(completeBanner, false);
    SetShown(failedBanner, true);
    GameEnded = true;
  } else {
    if (confetti) confetti->Play();
    if (TSK_SFXController* s = AvailableSfx()) {
      s->StopMusicLoop();
      s->PlaySingleSFX(SoundType::LevelComplete);
    }
    SetShown(completeBanner, true);
    SetShown(failedBanner, false);
    GameEnded = true;
    if (EnableSublevelSystem) {
      const int next = currentSublevel + 1;
      if (next > TotalSubLevels) return;
      // The new count is stored in both the run-time field and the save before the bar is redrawn.
      // With a total of 3, the third win makes it 3, which LevelEndRoutine reads as the whole
      // level being done.
      currentSublevel = next;
      SaveData::Instance->SubLevel = next;
      UpdateSubLevelUI();
    }
    // RateUsStep also advances PlayCount, so a session with the prompt switched off does not count
    // its wins here either.
    if (!GameManager::Instance().dontShowRateUsInSession) RateUsStep();
  }
  // A failed end is reported as a failure: counting it as a completion would misstate every
  // level's completion rate.
  if (win)
    Vantle::AdsManager::LevelCompletedEvent(currentLevel);
  else
    Vantle::AdsManager::LevelFailedEvent(currentLevel);
  levelEndRoutine_ = StartCoroutine(LevelEndRoutine(win));
}

// Picks one of three schedules: the saved interval if positive, else the scene's RateCounter once
// the first prompt has been made, else the first prompt itself. An interval of 10 prompts when
// PlayCount is 9, 19 and so on, because the count starts at 0 and is raised only after the test.
void TSK_GamePlay::RateUsStep() {
  GameManager& gm = GameManager::Instance();
  const SaveData& save = *SaveData::Instance;
  bool prompt = false;
  if (save.RateCounter > 0) {
    prompt = gm.PlayCount % save.RateCounter == save.RateCounter - 1;
  } else if (firstReviewAsked) {
    if (DivisorOk(RateCounter, "RateCounter")) prompt = gm.PlayCount % RateCounter == RateCounter - 1;
  } else if (gm.PlayCount == FirstRateDisplayInterval - 1) {
    prompt = true;
    firstReviewAsked = true;
    // The increment at the end turns -1 into 0, so the following schedule starts counting afresh.
    // With FirstRateDisplayInterval 2, the first prompt comes at PlayCount 1.
    gm.PlayCount = -1;
  }
  if (prompt) sdk::Native().RequestReview();
  gm.PlayCount += 1;
}

// A placement the settings do not define only costs a warning; the caller carries on as if an ad
// had been shown.
void TSK_GamePlay::ShowPlacement(const std::optional<AdPlacements>& placement, Shared::PlacementNames name) {
  if (placement) {
    Vantle::AdsManager::ShowAds(*placement);
    return;
  }
  Shared::SharedUtils::ShowWarning_TSK("Placement not defined for " + EnumText(name) + " in TSKSettings !");
}

// Serves both outcomes of GameWin: the same dialogue opens for a failed finish, and the banners
// set earlier tell the two apart.
engine::Routine TSK_GamePlay::LevelEndRoutine(bool win) {
  co_await engine::WaitForSeconds(GameWinDelay);
  GameManager& gm = GameManager::Instance();
  SaveData& save = *SaveData::Instance;
  // Must be read before the reward and the stars are added below.
  coinsBeforeReward = save.Coins;
  SetShown(GameWinDialogue, true, {{"won", win}, {"level", save.Level}});
  // Equality means the last sub-level is done. With sub-levels switched off nothing raises
  // currentSublevel, so the level advances only if TotalSubLevels equals the saved sub-level, for
  // example both 0.
  if (currentSublevel != TotalSubLevels) {
    SetShown(SubLevelWinTitleObject, true);
  } else {
    save.SubLevel = 0;
    if (win) {
      // Only the save moves on. currentLevel keeps the level just played, and the level-based
      // reward below is worked out from it.
      save.Level = SaturatingAdd(save.Level, 1);
      SetShown(GameWinTitleObject, true);
    }
    // The offer is decided before the counter moves from 1 to 2; raising it first would make the
    // test fail every time. The counter moves even when no video is available, so that chance is
    // used up.
    const bool offer = gm.resumeCounter == 1 && IsRewardVideoAvailable();
    if (gm.resumeCounter == 1) gm.resumeCounter += 1;
    if (offer)
      OpenReviveOffer();
    else
      SetShown(watchVideoButton, false);
  }
  // The reward and the stars go into one save.
  if (EnableRewardSystem && win) CalculateRewards(true, false);
  if (win) {
    if (gameplay::Spawner* spawner = gameplay::Spawner::Instance())
      save.Coins = SaturatingAdd(save.Coins, spawner->starsCollected);
  }
  // Runs for failed finishes too, since the sub-level may have been reset above. Saving before the
  // wait below means the pay does not depend on how the offer ends.
  TSK_SaveSystem::SaveProgress();
  if (engine::Trace::IsOpen())
    engine::Trace::Emit("reward", {{"won", win}, {"reward", win ? rewardAmount : 0}, {"coins", save.Coins}});
  // No interstitial covers the revive offer: the placements wait until it is turned down or
  // runs out (a revive ends this routine).
  if (reviveOffer != ReviveOffer::None) co_await engine::WaitUntil([this] { return reviveOffer == ReviveOffer::None; });
  // Counting from 0 with an interval of 3, the placement shows on the 1st, 4th and 7th finish.
  // Failed finishes that come through GameWin count as well.
  if (DivisorOk(LevelWinCounter, "LevelWinCounter") && currentWinCounter % LevelWinCounter == 0)
    ShowPlacement(levelWinPlacement, Shared::PlacementNames::LevelComplete);
  currentWinCounter += 1;
  co_await engine::WaitForSeconds(0.4);
  if (win)
    gm.CheckAdStatus(Shared::PlacementNames::LevelComplete);
  else if (!IsRewardVideoAvailable())
    gm.CheckAdStatus(Shared::PlacementNames::LevelFailed);
  // Leaves the game at the pause time scale behind the dialogue. RevivePlayer stops this routine
  // so that this line cannot freeze a revived level.
  engine::Time::SetTimeScale(TSKSettings::Instance().PauseTimeScale);
}

// A win pays the base amount times the level or the score, so a base of 10 at level 4 gives 40; a
// loss pays the base alone. The product is formed in 64 bits, so it cannot overflow int before
// SaturatingAdd brings it back.
void TSK_GamePlay::CalculateRewards(bool win, bool save) {
  if (win)
    rewardAmount = SaturatingAdd(
        0, std::int64_t{GameReward.BaseAmount} * (GameReward.MultiplierCondition == RewardMultipliers::Level
                                                      ? currentLevel
                                                      : GameManager::Instance().Score));
  else
    rewardAmount = GameReward.BaseAmount;
  SaveData::Instance->Coins = SaturatingAdd(SaveData::Instance->Coins, rewardAmount);
  if (save) TSK_SaveSystem::SaveProgress();
  SetText(RewardText, std::to_string(rewardAmount));
  SetShown(RewardPanel, true);
}

// --- Lose with revive offer -----------------------------------------------------------------

void TSK_GamePlay::GameLoose() {
  // Shares its guard with GameWin, so a level that has already finished cannot also be lost.
  if (GameEnded) return;
  GameEnded = true;
  StartCoroutine(LoseRoutine());
  // Availability is checked once, at the moment of losing; the button and its countdown both
  // follow that one answer.
  const bool offer = EnableReviveSystem && IsRewardVideoAvailable();
  if (ReviveButton) ReviveButton->gameObject().SetActive(offer);
  if (offer) StartCoroutine(ReviveCountdownRoutine());
  GameManager::Instance().PlayCount += 1;
  Vantle::AdsManager::LevelFailedEvent(currentLevel);
}

engine::Routine TSK_GamePlay::LoseRoutine() {
  co_await engine::WaitForSeconds(GameLooseDelay);
  SetShown(GameLooseDialogue, true);
  if (EnableRewardSystem) CalculateRewards(false);
  if (DivisorOk(LevelLooseCounter, "LevelLooseCounter") && currentLooseCounter % LevelLooseCounter == 0)
    ShowPlacement(levelFailedPlacement, Shared::PlacementNames::LevelFailed);
  // Counted separately from the finishes in LevelEndRoutine, with the same rhythm: the first loss
  // shows the placement, then each LevelLooseCounter-th one after it.
  currentLooseCounter += 1;
}

engine::Routine TSK_GamePlay::ReviveCountdownRoutine() {
  reviveCounter = ReviveCountdown;
  SetFill(ReviveFill, 1);
  while (true) {
    co_await engine::WaitForSeconds(1);
    reviveCounter -= 1;
    SetFill(ReviveFill, ReviveCountdown > 0 ? float(reviveCounter) / float(ReviveCountdown) : 0.0f);
    // The button outlives the empty bar by one second. With a countdown of 5, the fill is 0.8
    // after one second and 0 after five, and the counter reaches -1 and hides the button after
    // six.
    if (reviveCounter <= -1) {
      if (ReviveButton) ReviveButton->gameObject().SetActive(false);
      co_return;
    }
  }
}

void TSK_GamePlay::RevivePlayer() {
  // Stopped before anything else is reset: clearing reviveOffer would otherwise release the
  // routine's wait, and it would go on to its placements and the final pause.
  StopCoroutine(levelEndRoutine_);
  levelEndRoutine_ = {};
  GameEnded = false;
  // Puts back the widgets the offer had swapped but, unlike CloseReviveOffer, leaves the time
  // scale as it is.
  if (reviveOffer != ReviveOffer::None) {
    reviveOffer = ReviveOffer::None;
    SetShown(watchVideoButton, false);
    SetShown(LevelEndContent, true);
  }
  SetShown(GameWinDialogue, false);
}

// --- Revive offer ---------------------------------------------------------------------------

// The world stands still behind the offer; its count-down runs in real time.
void TSK_GamePlay::OpenReviveOffer() {
  reviveOffer = ReviveOffer::Open;
  // At least one second, so a ReviveCountdown of 0 still gives a visible offer; Update uses the
  // same minimum as its divisor.
  reviveOfferLeft = std::max(1, ReviveCountdown);
  SetShown(LevelEndContent, false);
  SetShown(watchVideoButton, true);
  SetText(ReviveOfferText, std::to_string(static_cast<int>(std::ceil(reviveOfferLeft))));
  SetFill(ReviveOfferFill, 1);
  engine::Time::SetTimeScale(TSKSettings::Instance().PauseTimeScale);
}

void TSK_GamePlay::CloseReviveOffer() {
  if (reviveOffer == ReviveOffer::None) return;
  // Returning to None is also what releases the WaitUntil in LevelEndRoutine, so the placements
  // held back follow from here.
  reviveOffer = ReviveOffer::None;
  SetShown(watchVideoButton, false);
  SetShown(LevelEndContent, true);
  engine::Time::SetTimeScale(TSKSettings::Instance().DefaultTimeScale);
}

void TSK_GamePlay::Update() {
  // Only an open offer counts down; while the video is being watched the remaining time stands
  // still.
  if (reviveOffer != ReviveOffer::Open) return;
  reviveOfferLeft -= engine::Time::unscaledDeltaTime();
  const double total = std::max(1, ReviveCountdown);
  // Rounded up, so 4.2 seconds left of 5 reads "5" with the bar at 0.84, and "0" appears only once
  // the time has run out.
  SetText(ReviveOfferText, std::to_string(static_cast<int>(std::ceil(std::max(0.0, reviveOfferLeft)))));
  SetFill(ReviveOfferFill, static_cast<float>(std::clamp(reviveOfferLeft / total, 0.0, 1.0)));
  if (reviveOfferLeft <= 0) CloseReviveOffer();
}

void TSK_GamePlay::WatchReviveVideo() {
  if (reviveOffer != ReviveOffer::Open || !IsRewardVideoAvailable()) return;
  // Set before the video is requested, since RewardedVideoClosed acts only in this state.
  reviveOffer = ReviveOffer::Watching;
  Vantle::AdsManager::ShowRewardedVideo();
  // Still available: the video did not start (the controller was not ready), the offer goes on.
  if (IsRewardVideoAvailable()) reviveOffer = ReviveOffer::Open;
}

// Ignored while the video is being watched; that case is settled when the video closes.
void TSK_GamePlay::DeclineRevive() {
  if (reviveOffer == ReviveOffer::Open) CloseReviveOffer();
}

// A paid video has revived the washer before this runs (RevivePlayer closed the offer); a skipped
// one ends the offer.
void TSK_GamePlay::RewardedVideoClosed() {
  // The test also filters out closings of rewarded videos that were not started from this offer.
  if (reviveOffer == ReviveOffer::Watching) CloseReviveOffer();
}

// --- Widgets and buttons --------------------------------------------------------------------

void TSK_GamePlay::UpdateScore() { SetText(ScoreText, std::to_string(GameManager::Instance().Score)); }

// Changes only the displayed number; rewardAmount and the saved coins stay as they were.
void TSK_GamePlay::OverrideRewardsValue(int rewardVal) { SetText(RewardText, std::to_string(rewardVal)); }

void TSK_GamePlay::UpdateSubLevelUI() {
  const SaveData& save = *SaveData::Instance;
  SetText(SubCurrentLevel, std::to_string(save.Level));
  // Widened to 64 bits so that adding 1 to the largest int level does not overflow.
  SetText(SubNextLevel, std::to_string(std::int64_t{save.Level} + 1));
  SetFill(SubLevelProgress, TotalSubLevels != 0 ? float(currentSublevel) / float(TotalSubLevels) : 0.0f);
}

void TSK_GamePlay::PauseGame() {
  ShowPlacement(pausePlacement, Shared::PlacementNames::PauseScreen);
  PlayKitSound(SoundType::ButtonPressed);
  SetShown(PauseDialogue, true);
  if (TSK_SFXController* s = AvailableSfx()) s->PauseMusicLoop();
  engine::Time::SetTimeScale(TSKSettings::Instance().PauseTimeScale);
}

// A call with paused false changes nothing. The time scale is compared exactly, which works
// because running play is set to the very same DefaultTimeScale setting, as in ResumeGame.
void TSK_GamePlay::OnApplicationPause(bool paused) {
  // Only a level in play: not behind another dialogue (its own time scale), nor once ended.
  if (!paused || GameEnded || !PauseDialogue || PauseDialogue->activeSelf() ||
      engine::Time::timeScale() != TSKSettings::Instance().DefaultTimeScale)
    return;
  SetShown(PauseDialogue, true);  // no pause ad: the player was not asking for a break
  if (TSK_SFXController* s = AvailableSfx()) s->PauseMusicLoop();
  engine::Time::SetTimeScale(TSKSettings::Instance().PauseTimeScale);
}

void TSK_GamePlay::ResumeGame() {
  engine::Time::SetTimeScale(TSKSettings::Instance().DefaultTimeScale);
  PlayKitSound(SoundType::ButtonPressed);
  SetShown(PauseDialogue, false);
  if (TSK_SFXController* s = AvailableSfx()) s->ResumMusicLoop();
}

void TSK_GamePlay::LoadMainMenu() {
  if (TSK_InterfaceController* ui = TSK_InterfaceController::Instance())
    ui->TogglePanels(ui->GamePlay.get(), ui->MainMenu.get());
  if (gameplay::Spawner* spawner = gameplay::Spawner::Instance()) spawner->NextLevel();
}

// Passes the gameplay panel as both arguments where LoadMainMenu names the main menu second;
// either way the spawner's NextLevel comes after the panels.
void TSK_GamePlay::ReloadGame() {
  if (TSK_InterfaceController* ui = TSK_InterfaceController::Instance())
    ui->TogglePanels(ui->GamePlay.get(), ui->GamePlay.get());
  if (gameplay::Spawner* spawner = gameplay::Spawner::Instance()) spawner->NextLevel();
}

void TSK_GamePlay::UserRatedApp() {
  // A positive value here takes over from the scene's schedule in RateUsStep, and saving it keeps
  // it for later sessions. At the default of 10, the prompt returns at PlayCount 9, 19 and so on.
  SaveData::Instance->RateCounter = AfterRatingDisplayInterval;
  TSK_SaveSystem::SaveProgress();
}

}  // namespace PelkoInteractive::Tessaly
