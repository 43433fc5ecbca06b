#pragma once
// The one door through which the game and the kit ask for advertising: static operations, no
// state of their own. Each request names a placement or an ad kind; the facade checks the
// project's switches, makes sure the mediation controller exists and has finished its start-up
// (a request that finds it unready is dropped and starts the start-up again), then routes to the
// network ads of the controller or to the house ads it owns, and writes every decision to the
// kit log. Placements of type Both alternate house and network interstitials on the progress
// record's counter, which is saved after every call. Main thread only.
#include <string>

#include "common/SharedTypes.h"
#include "common/TessalyTypes.h"

namespace PelkoInteractive::Vantle {

class AdsManager {
 public:
  // The controller exists (else the warning "Vantle Instance Not Available !").
  static bool IsVTAvailable();
  // The controller finished its start-up (else a warning, and the start-up is started again).
  static bool IsVTInitialized();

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
  static bool IsReady();
};

}  // namespace PelkoInteractive::Vantle
