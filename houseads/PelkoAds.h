#pragma once
// The house-ads component that the mediation controller attaches at the end of its start-up.
// The catalogue sync, selection and views arrive with the house-ads module; until then the
// catalogue never completes (FetchCompleted stays false), so house interstitials fall back to
// network ones and the icon, banner, video and native ads show nothing.
#include "kit/SharedTypes.h"
#include "platform/engine/Component.h"

namespace PelkoInteractive::PelkoAds {

class PelkoAds : public engine::Component {
 public:
  // The catalogue of promoted projects has been fetched and its creatives are ready.
  bool FetchCompleted = false;

  void PelkoAdsInit() {}
  void ShowIcon() {}
  void ShowBanner() {}
  void ShowInterstitial() {}
  void ShowVideo() {}
  void ShowVideoWithPosition(float PosX, float PosY) {}
  void ShowNativeAd() {}
  void ShowNativeAdWithPosition(float PosX, float PosY) {}
  void DestroyAd(Shared::AdTypes adType) {}
};

}  // namespace PelkoInteractive::PelkoAds
