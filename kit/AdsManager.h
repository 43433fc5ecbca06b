#pragma once
// The one door through which the game and the kit ask for advertising: static operations, no
// state of their own. Each request names a placement or an ad kind; the facade checks the
// project's switches, makes sure the mediation controller exists and has finished its start-up
// (a request that finds it not yet started waits for the start-up, see Vantle::WhenStarted, and
// is then served), then routes to the
// network ads of the controller or to the house ads it owns, and writes every decision to the
// kit log. Placements of type Both alternate house and network interstitials on the progress
// record's counter, which is saved after every call. Main thread only.
#include <functional>
#include <string>

#include "common/SharedTypes.h"
#include "common/TessalyTypes.h"

namespace PelkoInteractive::Vantle {

class AdsManager {
 public:
  // The controller exists (else the warning "Vantle Instance Not Available !").
  static bool IsVTAvailable();
  // The controller finished its start-up; else a warning, and retry runs once a start-up pass
  // has started the SDK (see Vantle::WhenStarted for slot).
  static bool IsVTInitialized(const std::string& slot, std::function<void()> retry);

  static void ShowAds(const Tessaly::AdPlacements& placementData);
  static void ShowAdvertisement(Shared::PlacementNames placementName);
  static void ShowHouseAdvertisement(Shared::PlacementNames placementName);
  static void ShowHouseAdvertisementConditional(Shared::PlacementNames placementName);
  static void ShowBanner(Shared::PlacementNames placementName);
  static void HideBanner();
  static bool IsRewardVideoAvailable();
  static void ShowRewardedVideo();
  static void ShowCrosspromoIcon();
  static void HideCrosspromoIcon();
  static void ShowCrosspromoVideo();
  static void HideCrosspromoVideo();
  static void ShowCrosspromoNativeAd();
  static void HideCrosspromoNativeAd();

  static void SceneLoadEvent(const std::string& CurrentScene);
  static void SceneLoadEvent(const std::string& CurrentScene, int LevelIndex);
  static void LevelStartEvent(int levelIndex);
  static void LevelCompletedEvent(int levelIndex);
  static void LevelFailedEvent(int levelIndex);

 private:
  static bool IsReady(const std::string& slot, std::function<void()> retry);
};

}  // namespace PelkoInteractive::Vantle
