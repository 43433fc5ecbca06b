/*
 * Returns process-wide state to its starting point, beginning with the engine and going on through
 * the SDK hooks, settings, events and progress to the game manager. Settings and manager are
 * dropped, not rebuilt: their next Instance() call makes them anew.
 */
#include "kit/ProcessState.h"

#include "common/SharedUtils.h"
#include "common/TSKSettings.h"
#include "houseads/PelkoAds.h"
#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_GamePlay.h"
#include "kit/TSK_SaveSystem.h"
#include "monetisation/VTServiceSettings.h"
#include "monetisation/VTSettings.h"
#include "platform/engine/ProcessState.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Mediation.h"
#include "platform/sdk/NativeServices.h"

namespace PelkoInteractive::Tessaly {

void ResetProcessState() {
  engine::ResetProcessState();
  sdk::SetNative(nullptr);
  sdk::SetMediationSdk(nullptr);
  sdk::SetAnalyticsSdk(nullptr);
  sdk::SetAttributionSdk(nullptr);
  Shared::SharedUtils::ResetToDefaults();
  TSKSettings::ResetInstance();
  Vantle::VTSettings::ResetInstance();
  Vantle::VTServiceSettings::ResetInstance();
  PelkoAds::PelkoAds::OnPelkoAdsLoaded.Clear();
  PelkoAds::PelkoAds::OnPelkoAdsVideoLoaded.Clear();
  // With the record gone, the next InitializeGame() creates one and loads the progress again.
  SaveData::Instance.reset();
  TSK_SaveSystem::ResetRunState();
  GameManager::ResetInstance();
  TSK_GamePlay::RewardVideoAvailable = nullptr;
}

}  // namespace PelkoInteractive::Tessaly
