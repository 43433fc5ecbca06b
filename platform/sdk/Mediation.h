#pragma once
// The ad-mediation SDK: exactly the calls and events the mediation controller uses. One
// implementation is current for the process; the desktop one (TestAds.h) shows clearly marked
// test ads. Main thread only; events are raised in a later frame, never inside a call.
#include <memory>
#include <string>

#include "platform/engine/Event.h"

namespace sdk {

// The SDK's predefined banner sizes.
enum class BannerSize { Banner, Large, Rectangle, Smart };
// Where a banner sits on the screen (the SDK's own numbering).
enum class BannerPosition { Top = 1, Bottom = 2 };

const char* BannerSizeName(BannerSize size);

class Mediation {
 public:
  virtual ~Mediation() = default;

  // Personalised ads allowed (the player's stored consent). Call before Init.
  virtual void SetConsent(bool consent) = 0;
  // Checks the integration and logs what it finds (a development aid).
  virtual void ValidateIntegration() = 0;
  // Starts the SDK for the app key; rewarded videos start loading by themselves from here on.
  virtual void Init(const std::string& appKey) = 0;

  // Loads a banner; it shows once loaded unless hidden. onBannerLoaded or onBannerLoadFailed follows.
  virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;
  // Removes the banner; a new LoadBanner is needed before the next display.
  virtual void DestroyBanner() = 0;

  // Loads one interstitial; onInterstitialReady follows when it has loaded.
  virtual void LoadInterstitial() = 0;
  // Shows the loaded interstitial; onInterstitialClosed follows when the player closes it.
  virtual void ShowInterstitial() = 0;

  virtual bool IsRewardedVideoAvailable() = 0;
  // Plays the available rewarded video; onRewardedVideoRewarded follows when it has been watched,
  // and onRewardedVideoClosed when the player has closed it (watched or skipped).
  virtual void ShowRewardedVideo() = 0;

  // The application went to the background (true) or came back (false).
  virtual void SetPaused(bool paused) = 0;

  // The events. Subscribers stay subscribed.
  engine::Event<> onBannerLoaded;
  engine::Event<std::string> onBannerLoadFailed;  // the SDK's error text
  engine::Event<> onInterstitialReady;
  engine::Event<> onInterstitialClosed;
  engine::Event<bool> onRewardedVideoAvailabilityChanged;
  engine::Event<std::string> onRewardedVideoRewarded;  // the SDK's placement name
  // The rewarded video left the screen; rewarded: it had earned its reward.
  engine::Event<bool> onRewardedVideoClosed;
};

// The current implementation (the desktop test ads unless replaced).
Mediation& MediationSdk();
// Installs impl as current; null puts fresh desktop test ads back.
void SetMediationSdk(std::unique_ptr<Mediation> impl);

}  // namespace sdk
