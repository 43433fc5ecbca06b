#pragma once
// What the mediation asks of the kit above it: the consent dialogue was closed (the kit checks
// the main menu's ads again), and an interstitial was closed (the kit restarts its ad timer).
//
// The mediation includes only this header and links none of the kit: the kit installs its host
// when its game manager is linked (kit/KitAdsHost.cpp). Without one, Current() is a host that
// hears nothing.
namespace PelkoInteractive::Vantle {

class AdsHost {
 public:
  virtual ~AdsHost() = default;

  // The installed host, or the default one.
  static AdsHost& Current() {
    static AdsHost fallback;
    return installed_ ? *installed_ : fallback;
  }
  // host null: back to the default. The host must outlive its installation.
  static void Install(AdsHost* host) { installed_ = host; }

  virtual void ConsentDialogueClosed() {}
  virtual void InterstitialClosed() {}

 private:
  static inline AdsHost* installed_ = nullptr;
};

}  // namespace PelkoInteractive::Vantle
