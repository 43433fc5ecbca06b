/*
 * Decides whether an advertising request goes through and which source serves it, then hands it to
 * the mediation controller. ShowAds applies the ad switches and picks one of three interstitial
 * routes: network, house with the network as fallback, or a mix chosen by a saved counter. These
 * routes share a pacing gate that reads the player's level and play time, and an interstitial that
 * was shown stamps the play time the next check measures from. Banner, rewarded-video, icon,
 * video, native and analytics requests are not paced.
 */
#include "kit/AdsManager.h"

#include "common/EnumText.h"
#include "common/SharedUtils.h"
#include "common/TSKSettings.h"
#include "houseads/PelkoAds.h"
#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_SaveSystem.h"
#include "monetisation/Vantle.h"

namespace PelkoInteractive::Vantle {

using Shared::PlacementNames;
using Shared::PlacementTypes;
using Shared::SharedUtils;
using Tessaly::TSKSettings;

namespace {
// The controller; only called after IsReady() (or IsVTAvailable()) said it exists.
Vantle& VT() { return *Vantle::Instance(); }

// Interstitial pacing by the kit settings: none before the player has completed
// InterstitialsAfterLevel, and none within InterstitialPlayGapSeconds of play of the last one.
// An interstitial held back is logged and not asked for.
bool PacingAllows(PlacementNames placement) {
  const TSKSettings& s = TSKSettings::Instance();
  // With no progress record loaded the player counts as being on level 1, so a positive
  // InterstitialsAfterLevel holds interstitials back.
  const int level = Tessaly::SaveData::Instance ? Tessaly::SaveData::Instance->Level : 1;
  const std::string name = EnumText(placement);
  // Equality still holds back, since the current level is not completed yet: with a setting of 3,
  // levels 1 to 3 show none and level 4 is the first that may. Zero or less turns this test off.
  if (s.InterstitialsAfterLevel > 0 && level <= s.InterstitialsAfterLevel) {
    SharedUtils::ShowMessage_TSK("Interstitial paced ----------> Placement Name : " + name + " (level " +
                                 std::to_string(level) + ", none until level " +
                                 std::to_string(s.InterstitialsAfterLevel) + " is complete)");
    return false;
  }
  const Tessaly::GameManager* gm = Tessaly::GameManager::Existing();
  // A negative LastInterstitialPlaySeconds counts as no earlier interstitial, so the gap test
  // passes. With a gap of 60 and the last one at 100, a request at 130 is held back (30 < 60) and
  // one at 160 goes through.
  if (s.InterstitialPlayGapSeconds > 0 && gm && gm->LastInterstitialPlaySeconds >= 0 &&
      gm->PlaySeconds - gm->LastInterstitialPlaySeconds < s.InterstitialPlayGapSeconds) {
    SharedUtils::ShowMessage_TSK("Interstitial paced ----------> Placement Name : " + name + " (" +
                                 std::to_string(static_cast<int>(gm->PlaySeconds - gm->LastInterstitialPlaySeconds)) +
                                 " s of play since the last one)");
    return false;
  }
  return true;
}

// Starts a new gap for PacingAllows. Callers run it only after the controller reported an
// interstitial as shown, so a failed attempt costs no waiting time; house and network ads share
// the one stamp.
void InterstitialShown() {
  if (Tessaly::GameManager* gm = Tessaly::GameManager::Existing()) gm->LastInterstitialPlaySeconds = gm->PlaySeconds;
}
}  // namespace

bool AdsManager::IsVTAvailable() {
  if (Vantle::Instance()) return true;
  SharedUtils::ShowWarning_TSK("Vantle Instance Not Available !");
  return false;
}

bool AdsManager::IsVTInitialized() {
  if (VT().IsInitialized) return true;
  SharedUtils::ShowWarning_TSK("Vantle Instance Not Initialized !");
  // The answer stays false even if Initialize finishes at once: this request is dropped, and a
  // later one sees the result.
  VT().Initialize();
  return false;
}

// The order matters: IsVTInitialized dereferences the controller, so the short circuit must stop a
// null one first.
bool AdsManager::IsReady() { return IsVTAvailable() && IsVTInitialized(); }

// --- Interstitials ----------------------------------------------------------------------------

void AdsManager::ShowAds(const Tessaly::AdPlacements& placementData) {
  // Of the interstitial routes only this entry tests the project-wide ad switch; a direct call to
  // one of the three methods below does not pass through it.
  if (!TSKSettings::IsAdvertisementsEnabled()) {
    SharedUtils::ShowWarning_TSK("Ads are turned off for this Project !");
    return;
  }
  if (!placementData.Use) {
    SharedUtils::ShowMessage_TSK("Ads are turned off for this Placement !");
    return;
  }
  switch (placementData.PlacementType) {
    case PlacementTypes::Network: ShowAdvertisement(placementData.PlacementName); break;
    case PlacementTypes::CrossPromo: ShowHouseAdvertisement(placementData.PlacementName); break;
    case PlacementTypes::Both: ShowHouseAdvertisementConditional(placementData.PlacementName); break;
  }
}

void AdsManager::ShowAdvertisement(PlacementNames placementName) {
  if (!IsReady() || !PacingAllows(placementName)) return;
  SharedUtils::ShowMessage_TSK("Show Advertisement Called ----------> Placement Name : " + EnumText(placementName));
  if (VT().ShowInterstitial()) InterstitialShown();
}

void AdsManager::ShowHouseAdvertisement(PlacementNames placementName) {
  // With cross promotion off this route shows nothing at all, whereas the conditional route turns
  // to the network.
  if (!TSKSettings::IsCrossPromoEnabled() || !IsReady() || !PacingAllows(placementName)) return;
  if (!VT().ShowCrosspromoInterstitial()) {
    // Nothing has been stamped at this point, so the pacing test that ShowAdvertisement repeats
    // does not hold back the substitute.
    ShowAdvertisement(placementName);
    return;
  }
  InterstitialShown();
  HideBanner();
  SharedUtils::ShowMessage_TSK("Show CrossPromo Called ----------> Placement Name : " + EnumText(placementName));
}

void AdsManager::ShowHouseAdvertisementConditional(PlacementNames placementName) {
  if (!TSKSettings::IsCrossPromoEnabled()) {
    ShowAdvertisement(placementName);
    return;
  }
  // Tested before the counter is touched, so a request dropped here leaves the rotation where it
  // was.
  if (!IsReady()) return;
  if (!Tessaly::SaveData::Instance) {  // no progress record to rotate on (before InitializeGame)
    ShowAdvertisement(placementName);
    return;
  }
  Tessaly::SaveData& save = *Tessaly::SaveData::Instance;
  const std::int32_t c = save.PelkoAdsConditionalCounter;
  // Counter values 0 and 5 choose the house ad, the others from 1 to 6 the network.
  if (c % 5 == 0)
    ShowHouseAdvertisement(placementName);
  else
    ShowAdvertisement(placementName);
  // After 6 the counter returns to 1, not 0, so 0 occurs only at the start: a fresh record gives
  // house, four network, house, then one house ad in every six calls. It advances even when pacing
  // held the ad back.
  save.PelkoAdsConditionalCounter = c >= 6 ? 1 : c + 1;
  Tessaly::TSK_SaveSystem::SaveProgress();
}

// --- Banner and rewarded video ----------------------------------------------------------------

void AdsManager::ShowBanner(PlacementNames placementName) {
  if (!IsReady()) return;
  SharedUtils::ShowMessage_TSK("Show Banner Called ----------> Placement Name : " + EnumText(placementName));
  VT().ShowBanner();
}

void AdsManager::HideBanner() {
  if (!IsReady()) return;
  SharedUtils::ShowMessage_TSK("Hide Banner Called ---------->");
  VT().HideBanner();
}

bool AdsManager::IsRewardVideoAvailable() {
  // Asks the controller directly instead of through IsReady, so a caller may poll this without
  // filling the log or starting the start-up again.
  Vantle* vt = Vantle::Instance();
  return vt && vt->IsRewardedVideoAvailable();
}

void AdsManager::ShowRewardedVideo() {
  if (!IsReady()) return;
  SharedUtils::ShowMessage_TSK("Rewarded Video Called ----------> Generic");
  VT().ShowRewardedVideo();
}

// --- House-ad pass-throughs (the order of the two tests differs on purpose) -------------------

void AdsManager::ShowCrosspromoIcon() {
  // Readiness comes first here, so even with cross promotion off the call can log a warning and
  // start the controller's start-up.
  if (!IsReady() || !TSKSettings::IsCrossPromoEnabled()) return;
  SharedUtils::ShowMessage_TSK("Show Crosspromo Icon Called ---------->");
  if (VT()._PelkoAds) VT()._PelkoAds->ShowIcon();
}

void AdsManager::HideCrosspromoIcon() {
  if (!IsReady() || !TSKSettings::IsCrossPromoEnabled()) return;
  SharedUtils::ShowMessage_TSK("Hide Crosspromo Icon Called ---------->");
  VT().HideCrosspromoIcon();
}

void AdsManager::ShowCrosspromoVideo() {
  if (!IsReady() || !TSKSettings::IsCrossPromoEnabled()) return;
  SharedUtils::ShowMessage_TSK("Show Crosspromo Video Called ---------->");
  VT().ShowCrosspromoVideo();
}

void AdsManager::HideCrosspromoVideo() {
  if (!IsReady() || !TSKSettings::IsCrossPromoEnabled()) return;
  SharedUtils::ShowMessage_TSK("Hide Crosspromo Video Called ---------->");
  VT().HideCrosspromoVideo();
}

void AdsManager::ShowCrosspromoNativeAd() {
  // The switch comes first here, so with cross promotion off the controller is neither checked nor
  // started.
  if (!TSKSettings::IsCrossPromoEnabled() || !IsReady()) return;
  SharedUtils::ShowMessage_TSK("Show Crosspromo NativeAd Called ---------->");
  if (VT()._PelkoAds) VT()._PelkoAds->ShowNativeAd();
}

void AdsManager::HideCrosspromoNativeAd() {
  if (!TSKSettings::IsCrossPromoEnabled() || !IsReady()) return;
  SharedUtils::ShowMessage_TSK("Hide Crosspromo NativeAd Called ---------->");
  VT().HideCrosspromoNativeAd();
}

// --- Analytics --------------------------------------------------------------------------------

void AdsManager::SceneLoadEvent(const std::string& CurrentScene) {
  // An event that arrives before the controller is ready is dropped, not queued; the same holds
  // for the level events below.
  if (IsReady()) VT().SceneLoadEvent(CurrentScene);
}

void AdsManager::SceneLoadEvent(const std::string& CurrentScene, int LevelIndex) {
  if (IsReady()) VT().SceneLoadEvent(CurrentScene, LevelIndex);
}

void AdsManager::LevelStartEvent(int levelIndex) {
  if (IsReady()) VT().LevelStartEvent(levelIndex);
}

void AdsManager::LevelCompletedEvent(int levelIndex) {
  if (IsReady()) VT().LevelWinEvent(levelIndex);
}

void AdsManager::LevelFailedEvent(int levelIndex) {
  if (IsReady()) VT().LevelFailedEvent(levelIndex);
}

}  // namespace PelkoInteractive::Vantle
