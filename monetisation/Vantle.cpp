/*
 * Stands between the game and the mediation SDK, the house ads and the analytics bridge. Banners
 * and interstitials follow a cycle: a request clears the loaded flag, an SDK callback sets it, and
 * hiding the banner or closing the interstitial requests the next one. For rewarded videos two
 * flags carry the state from the show to the close and decide which public events are raised. SDK
 * callbacks reach this object between SubscribeSdkEvents and UnsubscribeSdkEvents. House-ad and
 * analytics calls go through references that may be empty, in which case the call has no effect.
 */
#include "monetisation/Vantle.h"

#include "common/SharedUtils.h"
#include "houseads/HouseAdsHost.h"
#include "houseads/PelkoAds.h"
#include "monetisation/AdsHost.h"
#include "monetisation/VTSettings.h"
#include "monetisation/VT_GameAnalytics.h"
#include "monetisation/VT_PrivacyConsent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/sdk/Mediation.h"

namespace PelkoInteractive::Vantle {

using Shared::AdTypes;
using Shared::SharedUtils;

namespace {
// SMART leaves the switch and shares the final return with any value outside the enum. With no
// default label, a compiler can warn when a new size has no case.
sdk::BannerSize SdkBannerSize(BannerSizes size) {
  switch (size) {
    case BannerSizes::LARGE: return sdk::BannerSize::Large;
    case BannerSizes::RECTANGLE: return sdk::BannerSize::Rectangle;
    case BannerSizes::BANNER: return sdk::BannerSize::Banner;
    case BannerSizes::SMART: break;
  }
  return sdk::BannerSize::Smart;
}

// The house ads reach the living controller through this host.
class VantleHouseAdsHost final : public PelkoAds::HouseAdsHost {
 public:
  // The controller is looked up on every call instead of being stored, so this host can outlive
  // it. With no controller the house ads get null here, and the two reports below are dropped.
  PelkoAds::PelkoAds* HouseAds() override {
    Vantle* vt = Vantle::Instance();
    return vt ? vt->_PelkoAds.get() : nullptr;
  }
  void CrossPromoAdDisplayed(AdTypes kind, const std::string& appName) override {
    if (Vantle* vt = Vantle::Instance()) vt->CrossPromoAdDisplayed(kind, appName);
  }
  void CrossPromoAdClicked(AdTypes kind, const std::string& appName) override {
    if (Vantle* vt = Vantle::Instance()) vt->CrossPromoAdClicked(kind, appName);
  }
};

// Installed at load time: whenever the controller's code is in the program.
[[maybe_unused]] const bool g_houseAdsHostInstalled = [] {
  // Static, so the pointer handed to Install stays valid after the lambda returns. The constant
  // exists only to make the lambda run during static initialisation.
  static VantleHouseAdsHost host;
  PelkoAds::HouseAdsHost::Install(&host);
  return true;
}();
}  // namespace

// --- Singleton and SDK events ---------------------------------------------------------------

void Vantle::Awake() {
  // Code added below this line runs only for the instance whose claim succeeded.
  if (!engine::PersistentInstance<Vantle>::Claim(*this)) return;
}

// The SDK's events hold handlers bound to this object, so they must be removed before it goes
// away.
void Vantle::OnDestroy() { UnsubscribeSdkEvents(); }

void Vantle::SubscribeSdkEvents() {
  // A repeated call adds nothing, so no handler is registered twice. Each Add below needs its
  // matching Remove in UnsubscribeSdkEvents.
  if (subscribed_) return;
  subscribed_ = true;
  sdk::Mediation& m = sdk::MediationSdk();
  m.onBannerLoaded.Add(this, &Vantle::BannerLoaded);
  m.onBannerLoadFailed.Add(this, &Vantle::BannerLoadFailed);
  m.onInterstitialReady.Add(this, &Vantle::InterstitialReady);
  m.onInterstitialClosed.Add(this, &Vantle::InterstitialClosed);
  m.onRewardedVideoAvailabilityChanged.Add(this, &Vantle::RewardedAvailabilityChanged);
  m.onRewardedVideoRewarded.Add(this, &Vantle::Rewarded);
  m.onRewardedVideoClosed.Add(this, &Vantle::RewardedClosed);
}

void Vantle::UnsubscribeSdkEvents() {
  if (!subscribed_) return;
  subscribed_ = false;
  sdk::Mediation& m = sdk::MediationSdk();
  m.onBannerLoaded.Remove(this, &Vantle::BannerLoaded);
  m.onBannerLoadFailed.Remove(this, &Vantle::BannerLoadFailed);
  m.onInterstitialReady.Remove(this, &Vantle::InterstitialReady);
  m.onInterstitialClosed.Remove(this, &Vantle::InterstitialClosed);
  m.onRewardedVideoAvailabilityChanged.Remove(this, &Vantle::RewardedAvailabilityChanged);
  m.onRewardedVideoRewarded.Remove(this, &Vantle::Rewarded);
  m.onRewardedVideoClosed.Remove(this, &Vantle::RewardedClosed);
}

void Vantle::OnApplicationPause(bool paused) {
  // Pause changes before the SDK runs are dropped. Once it runs, each resume calls
  // ConnectAttribution again, so that method has to cope with repeated calls.
  if (!IsInitialized) return;
  sdk::MediationSdk().SetPaused(paused);
  if (!paused) ConnectAttribution();
}

// --- Banner -----------------------------------------------------------------------------------

void Vantle::RequestBanner() {
  // Cleared before the load call, so a callback that arrives during that call is not overwritten.
  isBannerLoaded = false;
  SharedUtils::ShowMessage_VT("Requesting Banner.");
  sdk::MediationSdk().LoadBanner(
      SdkBannerSize(VTSettings::GetBannerSize()),
      VTSettings::GetBannerPosition() == BannerPositions::TOP ? sdk::BannerPosition::Top : sdk::BannerPosition::Bottom);
}

void Vantle::BannerLoaded() {
  SharedUtils::ShowMessage_VT("Banner Loaded.");
  isBannerLoaded = true;
  // Hiding and setting the flag both come before the event. A subscriber that calls ShowBanner
  // from it therefore finds a banner available, and its display is not undone by this hide.
  sdk::MediationSdk().HideBanner();
  if (OnBannerAdLoaded.Count() > 0) OnBannerAdLoaded.Invoke();
}

// The flag stays false and nothing is retried here; the next call that asks for a banner sends a
// new request.
void Vantle::BannerLoadFailed(std::string error) { SharedUtils::ShowMessage_VT("Banner Failed to load: " + error); }

// A query with a side effect: while no banner is loaded, each call sends another request, so it is
// unsuited to polling every frame.
bool Vantle::IsBannerAvailable() {
  if (isBannerLoaded) return true;
  RequestBanner();
  return false;
}

// When no banner is loaded, this call does not make one appear later, because BannerLoaded hides
// what arrives. The caller has to call again, for example from OnBannerAdLoaded.
void Vantle::ShowBanner() {
  if (IsBannerAvailable()) {
    SharedUtils::ShowMessage_VT("Showing Banner.");
    sdk::MediationSdk().DisplayBanner();
  } else {
    RequestBanner();
  }
}

void Vantle::HideBanner() {
  SharedUtils::ShowMessage_VT("Destroying Banner.");
  sdk::MediationSdk().DestroyBanner();
  // Comes after the destroy call so that the new banner is not the one destroyed; it also clears
  // the loaded flag.
  RequestBanner();
}

// --- Interstitial -----------------------------------------------------------------------------

void Vantle::RequestInterstitial() {
  isInterstitialLoaded = false;
  SharedUtils::ShowMessage_VT("Requesting Interstitial.");
  sdk::MediationSdk().LoadInterstitial();
}

void Vantle::InterstitialReady() {
  SharedUtils::ShowMessage_VT("Interstitial Loaded.");
  isInterstitialLoaded = true;
}

// Like the banner query, this sends a request on each call while nothing is loaded.
bool Vantle::IsInterstitialAvailable() {
  if (isInterstitialLoaded) return true;
  RequestInterstitial();
  return false;
}

bool Vantle::ShowInterstitial() {
  if (!isInterstitialLoaded) {
    RequestInterstitial();
    return false;
  }
  SharedUtils::ShowMessage_VT("Showing Interstitial.");
  // The loaded flag is not cleared here; it stays true until InterstitialClosed requests the next
  // ad.
  sdk::MediationSdk().ShowInterstitial();
  return true;
}

void Vantle::InterstitialClosed() {
  // Requested before the host is told, so the flag no longer stands for the ad just closed when
  // the host reacts.
  RequestInterstitial();
  AdsHost::Current().InterstitialClosed();
}

// --- Rewarded video ---------------------------------------------------------------------------

bool Vantle::IsRewardedVideoAvailable() { return sdk::MediationSdk().IsRewardedVideoAvailable(); }

void Vantle::ShowRewardedVideo() {
  // Without a video this returns silently: neither rewarded event follows, so a caller waiting for
  // one should ask for availability first.
  if (!IsRewardedVideoAvailable()) return;
  SharedUtils::ShowMessage_VT("Showing RewardedVideo.");
  // Both flags are set before the SDK call, so a callback raised during it already finds them
  // right.
  rewardedOnScreen_ = true;
  rewardDue_ = false;
  sdk::MediationSdk().ShowRewardedVideo();
}

void Vantle::RewardedAvailabilityChanged(bool available) { SharedUtils::ShowMessage_VT("RewardedVideo Loaded."); }

// The reward waits for the close: a revive under the open ad would let the level play on, and
// end, behind it. An SDK that reports the reward after the close is served at once.
void Vantle::Rewarded(std::string placement) {
  SharedUtils::ShowMessage_VT("RewardedVideo completed.");
  if (rewardedOnScreen_) {
    rewardDue_ = true;
    return;
  }
  if (OnRewardedVideoCompleted.Count() > 0) OnRewardedVideoCompleted.Invoke();
}

// The SDK's own "rewarded" flag is not trusted over its reward event, which alone pays.
void Vantle::RewardedClosed(bool /*rewarded*/) {
  // The flags are copied and cleared before any event is raised, so a handler that starts another
  // video does not have its new flags wiped. A watched video goes from on screen true, due false
  // to both true, and its close raises completed, then closed. A skipped one never becomes due and
  // raises closed alone. For a reward reported after the close, Rewarded raises completed itself,
  // after closed.
  const bool due = rewardDue_;
  const bool ours = rewardedOnScreen_;
  rewardedOnScreen_ = rewardDue_ = false;
  if (due && OnRewardedVideoCompleted.Count() > 0) OnRewardedVideoCompleted.Invoke();
  if (ours && OnRewardedVideoClosed.Count() > 0) OnRewardedVideoClosed.Invoke();
}

// --- Consent dialogue -------------------------------------------------------------------------

void Vantle::ShowConsentDialogue() {
  // Opens the dialogue whatever choice is stored, which lets a player change an earlier answer.
  if (VT_PrivacyConsent* p = _Privacy.get()) p->ShowConsent();
}

void Vantle::HideConsentDialogue() {
  // More than a visual change: HideConsent also starts the mediation, or ends the pass if the SDK
  // already runs.
  if (VT_PrivacyConsent* p = _Privacy.get()) p->HideConsent();
}

// --- House ads --------------------------------------------------------------------------------

bool Vantle::IsCrossPromoInitialized() const { return _PelkoAds && _PelkoAds->FetchCompleted; }

void Vantle::ShowCrosspromoIcon() {
  if (_PelkoAds) _PelkoAds->ShowIcon();
}
// The hide calls for house ads all go through DestroyCrossPromo, so they end the ad of that type
// instead of only making it invisible.
void Vantle::HideCrosspromoIcon() { DestroyCrossPromo(AdTypes::ICON); }
void Vantle::ShowCrosspromoBanner() {
  if (_PelkoAds) _PelkoAds->ShowBanner();
}
void Vantle::HideCrosspromoBanner() { DestroyCrossPromo(AdTypes::BANNER); }

bool Vantle::ShowCrosspromoInterstitial() {
  // This check also covers the null case, since IsCrossPromoInitialized tests the reference before
  // FetchCompleted. The plain show calls test only the reference and pass the call on even while
  // the catalogue is still loading.
  if (!IsCrossPromoInitialized()) return false;
  _PelkoAds->ShowInterstitial();
  return true;
}

void Vantle::ShowCrosspromoVideo() {
  if (_PelkoAds) _PelkoAds->ShowVideo();
}
void Vantle::HideCrosspromoVideo() { DestroyCrossPromo(AdTypes::VIDEO); }

bool Vantle::ShowCrosspromoVideoWithPosition(float PosX, float PosY) {
  if (!IsCrossPromoInitialized()) return false;
  _PelkoAds->ShowVideoWithPosition(PosX, PosY);
  return true;
}

void Vantle::ShowCrosspromoNativeAd() {
  if (_PelkoAds) _PelkoAds->ShowNativeAd();
}
void Vantle::HideCrosspromoNativeAd() { DestroyCrossPromo(AdTypes::NATIVE); }

bool Vantle::ShowCrosspromoNativeAdWithPosition(float PosX, float PosY) {
  if (!IsCrossPromoInitialized()) return false;
  _PelkoAds->ShowNativeAdWithPosition(PosX, PosY);
  return true;
}

void Vantle::DestroyCrossPromo(AdTypes adtype) {
  if (_PelkoAds) _PelkoAds->DestroyAd(adtype);
}

// --- Analytics --------------------------------------------------------------------------------

void Vantle::CrossPromoAdDisplayed(AdTypes adType, const std::string& ApplicationName) {
  // House ads arrive here through VantleHouseAdsHost, so their reports take the same route to the
  // bridge as the game's own events.
  if (_GameAnalytics) _GameAnalytics->CrossPromoAdDisplayed(adType, ApplicationName);
}
void Vantle::CrossPromoAdClicked(AdTypes adType, const std::string& ApplicationName) {
  if (_GameAnalytics) _GameAnalytics->CrossPromoAdClicked(adType, ApplicationName);
}
void Vantle::SceneLoadEvent(const std::string& LevelName) {
  if (_GameAnalytics) _GameAnalytics->SceneLoadEvent(LevelName);
}
void Vantle::SceneLoadEvent(const std::string& LevelName, int LevelIndex) {
  if (_GameAnalytics) _GameAnalytics->SceneLoadEvent(LevelName, LevelIndex);
}
void Vantle::LevelStartEvent(int LevelIndex) {
  // The number is sent as it is, 7 as "7", so whether levels count from 0 or 1 is up to the
  // caller. Start, win and fail calls need the same number to belong to one level.
  if (_GameAnalytics) _GameAnalytics->LevelStartEvent(std::to_string(LevelIndex));
}
void Vantle::LevelWinEvent(int LevelIndex) {
  if (_GameAnalytics) _GameAnalytics->LevelWinEvent(std::to_string(LevelIndex));
}
void Vantle::LevelFailedEvent(int LevelIndex) {
  if (_GameAnalytics) _GameAnalytics->LevelFailedEvent(std::to_string(LevelIndex));
}

}  // namespace PelkoInteractive::Vantle
