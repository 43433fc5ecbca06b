#pragma once
// The ad-mediation controller: one persistent component that owns the monetisation start-up and
// every call into the ad-mediation SDK. It keeps one banner and one interstitial loaded in the
// background (both hidden until asked for), shows rewarded videos and raises
// OnRewardedVideoCompleted when one earns its reward, forwards scene, level and house-ad events
// to the analytics bridge, and passes the application's pause state to the SDK.
//
// Start-up (Initialize), in a fixed order: privacy consent (region detection, then the consent
// dialogue or not); the mediation server's ids and banner settings; SDK initialisation with the
// stored consent and the store's app key; a hidden banner and an interstitial requested; then,
// whatever happened before, the house-ads component and the analytics bridge attached and the
// install-attribution SDK connected.
//
// Sections: singleton and events; start-up; network ads; house ads; analytics.
#include <string>

#include "common/SharedTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/PersistentInstance.h"
#include "platform/engine/Routine.h"
#include "platform/sdk/Mediation.h"

namespace PelkoInteractive::PelkoAds {
class PelkoAds;
}
namespace PelkoInteractive::Strova {
class VT_GameAnalytics;
}

namespace PelkoInteractive::Vantle {

class VT_PrivacyConsent;

class Vantle : public engine::Component {
 public:
  // --- Singleton and events ----------------------------------------------------------------
  // The registered controller, or null when none lives (or it was destroyed).
  static Vantle* Instance() { return engine::PersistentInstance<Vantle>::Get(); }
  // Raised each time a banner has loaded (hidden). Subscribers stay subscribed.
  static inline engine::Event<> OnBannerAdLoaded;
  // Raised when a rewarded video that earned its reward has closed: the reward takes effect
  // once the player is back in the game, never behind the open ad.
  static inline engine::Event<> OnRewardedVideoCompleted;
  // Raised after every close of a rewarded video shown through ShowRewardedVideo, watched or
  // skipped (after OnRewardedVideoCompleted when it was watched).
  static inline engine::Event<> OnRewardedVideoClosed;

  bool IsInitialized = false;  // the SDK was started with a non-empty app key
  bool ConsentGiven = false;   // the stored consent, as passed to the SDK
  bool isBannerLoaded = false;
  bool isInterstitialLoaded = false;
  std::string MED_KEY;
  engine::Ref<VT_PrivacyConsent> _Privacy;
  engine::Ref<PelkoAds::PelkoAds> _PelkoAds;
  engine::Ref<Strova::VT_GameAnalytics> _GameAnalytics;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // --- Start-up ----------------------------------------------------------------------------
  // Starts a start-up pass with a new consent flow (see the file comment).
  void Initialize();
  // Logs "Initializing Mediation!" and fetches the mediation data (called by the consent flow).
  void StartMediation();
  // Starts the SDK with the store's app key (an empty key leaves ads off), requests the first
  // banner and interstitial, then starts house ads and analytics.
  void InitializeMediation();
  // A start-up pass has ended (the SDK start, or a consent flow that found it running).
  void EndPass();

  // --- Network ads -------------------------------------------------------------------------
  void RequestBanner();
  // Displays the loaded banner; without one, requests it (twice: see IsBannerAvailable).
  void ShowBanner();
  // Destroys the banner and requests a fresh hidden one.
  void HideBanner();
  // True when a banner is loaded; otherwise requests one and answers false.
  bool IsBannerAvailable();
  void RequestInterstitial();
  bool IsInterstitialAvailable();
  // Shows the loaded interstitial (true), or requests one and answers false.
  bool ShowInterstitial();
  bool IsRewardedVideoAvailable();
  void ShowRewardedVideo();
  void ShowConsentDialogue();
  void HideConsentDialogue();

  // --- House ads ---------------------------------------------------------------------------
  bool IsCrossPromoInitialized() const;
  void ShowCrosspromoIcon();
  void HideCrosspromoIcon();
  void ShowCrosspromoBanner();
  void HideCrosspromoBanner();
  // False while the house-ads catalogue is not loaded.
  bool ShowCrosspromoInterstitial();
  void ShowCrosspromoVideo();
  void HideCrosspromoVideo();
  bool ShowCrosspromoVideoWithPosition(float PosX, float PosY);
  void ShowCrosspromoNativeAd();
  void HideCrosspromoNativeAd();
  bool ShowCrosspromoNativeAdWithPosition(float PosX, float PosY);
  void DestroyCrossPromo(Shared::AdTypes adtype);

  // --- Analytics (forwarded to the bridge; dropped while none is attached) ------------------
  void CrossPromoAdDisplayed(Shared::AdTypes adType, const std::string& ApplicationName);
  void CrossPromoAdClicked(Shared::AdTypes adType, const std::string& ApplicationName);
  void SceneLoadEvent(const std::string& LevelName);
  void SceneLoadEvent(const std::string& LevelName, int LevelIndex);
  void LevelStartEvent(int LevelIndex);
  void LevelWinEvent(int LevelIndex);
  void LevelFailedEvent(int LevelIndex);

 private:
  bool subscribed_ = false;
  void SubscribeSdkEvents();
  void UnsubscribeSdkEvents();
  void BannerLoaded();
  void BannerLoadFailed(std::string error);
  void InterstitialReady();
  void InterstitialClosed();
  void RewardedAvailabilityChanged(bool available);
  void Rewarded(std::string placement);
  void RewardedClosed(bool rewarded);
  bool rewardedOnScreen_ = false;  // a rewarded video was shown and has not closed yet
  bool rewardDue_ = false;         // its reward arrived and waits for the close
  int passesInFlight_ = 0;
  engine::Routine FetchMediationData();
  // The two-line answer into the mediation settings; false (logged) when it cannot be read.
  static bool ApplyMediationData(const std::string& body);
  void SetMediationKey();
  void SetGDPRConsent();
  void StartCrosspromo();
  void StartAnalytics();
  void ConnectAttribution();
};

}  // namespace PelkoInteractive::Vantle
