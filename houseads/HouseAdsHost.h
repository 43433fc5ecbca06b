#pragma once
// What the house ads ask of the mediation controller above them: the house-ads component it owns,
// and the views' displayed and clicked reports for its analytics.
//
// The house ads include only this header and link none of the mediation: the controller installs
// its host when its code is linked (monetisation/Vantle.cpp). Without one, Current() is a host that
// owns no component and hears nothing.
#include <string>

#include "common/SharedTypes.h"

namespace PelkoInteractive::PelkoAds {

class PelkoAds;

class HouseAdsHost {
 public:
  virtual ~HouseAdsHost() = default;

  // The installed host, or the default one.
  static HouseAdsHost& Current() {
    static HouseAdsHost fallback;
    return installed_ ? *installed_ : fallback;
  }
  // host null: back to the default. The host must outlive its installation.
  static void Install(HouseAdsHost* host) { installed_ = host; }

  // The house-ads component of the living controller, or null.
  virtual PelkoAds* HouseAds() { return nullptr; }
  // A view showed, or the player opened, the promoted game appName.
  virtual void CrossPromoAdDisplayed(Shared::AdTypes kind, const std::string& appName) {}
  virtual void CrossPromoAdClicked(Shared::AdTypes kind, const std::string& appName) {}

 private:
  static inline HouseAdsHost* installed_ = nullptr;
};

}  // namespace PelkoInteractive::PelkoAds
