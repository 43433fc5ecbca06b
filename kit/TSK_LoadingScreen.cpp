/*
 * Drives the loading screen from its ads to the scene switch. Start sets up the visuals and
 * launches LoadRoutine, which waits and then begins a background load with activation held back.
 * Update eases the bar after the load's progress and, near the end, launches ActivationRoutine,
 * which hides the ads, starts the fade and releases the scene.
 */
#include "kit/TSK_LoadingScreen.h"

#include "common/SharedTypes.h"
#include "common/SharedUtils.h"
#include "common/TSKSettings.h"
#include "common/TessalyTypes.h"
#include "kit/AdsManager.h"
#include "kit/FadeSystem.h"
#include "kit/GameManager.h"
#include "kit/TSK_SFXController.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace PelkoInteractive::Tessaly {

void TSK_LoadingScreen::Start() {
  if (const auto placement = TSKSettings::GetPlacementByName(Shared::PlacementNames::LoadingScreen)) {
    Vantle::AdsManager::ShowAds(*placement);
  } else {
    Shared::SharedUtils::ShowWarning_TSK("Placement not defined for " +
                                         EnumText(Shared::PlacementNames::LoadingScreen) + " in TSKSettings !");
  }
  Vantle::AdsManager::ShowCrosspromoNativeAd();
  if (LoadingBar) LoadingBar->SetActive(false);
  if (LoadingIcon) LoadingIcon->SetActive(false);
  if (LoadingBarFill) LoadingBarFill->fillAmount = 0;
  if (LoadingType == LoadingTypes::Bar) {
    if (LoadingBar) LoadingBar->SetActive(true);
  } else if (LoadingIcon) {
    LoadingIcon->SetActive(true);
  }
  StartCoroutine(LoadRoutine());
}

engine::Routine TSK_LoadingScreen::LoadRoutine() {
  // Async stays null during this delay, so Update returns early and the bar does not move.
  co_await engine::WaitForSeconds(DelayTime);
  Async = world().scenes().LoadSceneAsync(EnumText(GameManager::Instance().NextSceneToLoad));
  // Without this the new scene could appear as soon as it is loaded, before the bar has filled and
  // the fade has run.
  Async->allowSceneActivation = false;
  std::shared_ptr<engine::AsyncOperation> op = Async;
  // The local keeps the operation alive; WaitFor captures it by reference (see Routine.h).
  co_await engine::WaitFor(*op);
}

void TSK_LoadingScreen::Update() {
  if (!Async || Async->isDone() || !LoadingBarFill) return;
  engine::Image& fill = *LoadingBarFill;
  const float dt = engine::Time::deltaTime();
  if (fill.fillAmount < 0.8f) {
    // The fill closes a share of its distance to the real progress each frame: at 0.4 with
    // progress 0.9 and a frame of 0.02 s it gains 0.01. From 0.8 on it heads for 1 instead, at
    // five times that rate.
    fill.fillAmount += (Async->progress() - fill.fillAmount) * dt;
  } else if (fill.fillAmount != 1.0f) {
    fill.fillAmount += (1.0f - fill.fillAmount) * 5.0f * dt;
    // The condition can hold for many frames in a row, so LevelLoadComplete makes sure
    // ActivationRoutine starts only once.
    if (fill.fillAmount >= 0.98f && Async->progress() >= 0.9f && !LevelLoadComplete) {
      LevelLoadComplete = true;
      StartCoroutine(ActivationRoutine());
    }
  }
}

engine::Routine TSK_LoadingScreen::ActivationRoutine() {
  GameManager& gm = GameManager::Instance();
  if (gm.NextSceneToLoad == Scenes::GamePlay && gm.IsSFXControllerAvailable())
    TSK_SFXController::Instance()->CrossFadeMusicLoop(SoundType::GamePlayMusic);
  Vantle::AdsManager::HideCrosspromoNativeAd();
  Vantle::AdsManager::HideBanner();
  // With no panel to hide or show, this call is made for the fade alone.
  if (FadeSystem* fade = FadeSystem::Instance()) fade->LoadScene(nullptr, nullptr);
  // Gives the fade a second to run before the scene changes.
  co_await engine::WaitForSeconds(1);
  if (Async) Async->allowSceneActivation = true;
  co_await engine::NextFrame();
}

}  // namespace PelkoInteractive::Tessaly
