/*
 * Keeps one manager in a static slot, builds it together with its scene objects on the first
 * request, and passes game events on. InitializeGame loads the progress record and then raises its
 * event, so subscribers find the record in place. Score and level-end calls go through RequireGC,
 * which reads GC; InitializeGC has to find a controller first, or those calls end in a warning.
 */
#include "kit/GameManager.h"

#include <memory>

#include "common/SharedUtils.h"
#include "kit/AdsManager.h"
#include "kit/FadeSystem.h"
#include "kit/KitHosts.h"
#include "kit/SaveData.h"
#include "kit/SaveNotice.h"
#include "kit/TSK_GamePlay.h"
#include "kit/TSK_SFXController.h"
#include "kit/TSK_SaveSystem.h"
#include "monetisation/Vantle.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace PelkoInteractive::Tessaly {

namespace {
// A function-local static is built at first use, so the slot is ready even for code that runs
// during static initialisation.
std::unique_ptr<GameManager>& Slot() {
  static std::unique_ptr<GameManager> instance;
  return instance;
}

// The mediation's host is the kit's whenever the kit is in the program.
[[maybe_unused]] const bool g_adsHostInstalled = (InstallKitAdsHost(), true);
}  // namespace

GameManager& GameManager::Instance() {
  auto& slot = Slot();
  if (!slot) {
    // The slot is filled before the scene objects are made, so a component that asks for
    // Instance() while being added gets this manager instead of starting a second construction.
    slot.reset(new GameManager());
    // Last step of construction: the kit's scene objects.
    engine::GameObject& fade = engine::GameObject::Create("FadeSystem");
    fade.AddComponent<FadeSystem>();
    engine::GameObject::Create("SaveNotice").AddComponent<SaveNotice>();
    if (!engine::FindObjectOfType<Vantle::Vantle>()) {
      engine::GameObject& mediation = engine::GameObject::Create("Vantle");
      mediation.AddComponent<Vantle::Vantle>();
    }
  }
  return *slot;
}

void GameManager::ResetInstance() { Slot().reset(); }

GameManager* GameManager::Existing() { return Slot().get(); }

void GameManager::InitializeGame() {
  // The record itself marks that loading was done: once it is reset, the next call loads again.
  if (!SaveData::Instance) {
    SaveData::Instance = std::make_unique<SaveData>();
    TSK_SaveSystem::LoadProgress();
  }
  if (OnGameInitialized.Count() > 0) OnGameInitialized.Invoke();
}

bool GameManager::IsSFXControllerAvailable() const { return TSK_SFXController::Instance() != nullptr; }

void GameManager::CheckAdStatus(Shared::PlacementNames scene) {
  if (!showAd) return;
  Vantle::AdsManager::ShowAdvertisement(scene);
}

void GameManager::InitializeGC() { GC = engine::FindObjectOfType<TSK_GamePlay>(); }

void GameManager::StartCounterComplete() {
  if (OnStartCounterCompleted.Count() > 0) OnStartCounterCompleted.Invoke();
}

TSK_GamePlay* GameManager::RequireGC(const char* call) {
  TSK_GamePlay* gc = GC.get();
  if (!gc)
    engine::Debug::LogWarning(std::string("GameManager.") + call +
                              " needs a gameplay controller, and none is initialised (InitializeGC)");
  return gc;
}

void GameManager::UpdateScore(int ScoreValue) {
  // The sum is kept even without a controller: a Score of 10 plus 5 becomes 15, and the warning
  // follows.
  Score += ScoreValue;
  if (TSK_GamePlay* gc = RequireGC("UpdateScore")) gc->UpdateScore();
}

void GameManager::GameWin(float perc) {
  if (TSK_GamePlay* gc = RequireGC("GameWin")) gc->GameWin(perc);
}

void GameManager::GameLoose() {
  if (TSK_GamePlay* gc = RequireGC("GameLoose")) gc->GameLoose();
}

void GameManager::UpdateRewards(int RewardAmount) {
  if (TSK_GamePlay* gc = RequireGC("UpdateRewards")) gc->OverrideRewardsValue(RewardAmount);
}

}  // namespace PelkoInteractive::Tessaly
