#pragma once
// The house-ads component: promotes the studio's other games inside this one. The mediation
// controller attaches it at the end of each start-up pass and calls PelkoAdsInit, which syncs
// the catalogue (the promoted projects and their texts, the creative list, the creative files in
// the data folder); the show operations then pick creatives in rotation and fill the views
// (PelkoAdsViews.h) from their templates. Show requests made before the catalogue is ready wait
// for it on the two static ready events.
//
// Sections: catalogue sync · selection · showing · creatives.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/SharedTypes.h"
#include "houseads/PelkoAdsData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Texture2D.h"

namespace engine {
class VideoPlayer;
}

namespace PelkoInteractive::PelkoAds {

class PelkoAdsIcon;
class PelkoAdsVideo;

class PelkoAds : public engine::Component {
 public:
  // Template resource paths of the views; "(Portrait)" or "(Landscape)" is appended.
  static constexpr const char* kIconPrefab = "PelkoInteractive/Vantle/PelkoAds/Prefabs/IconAd";
  static constexpr const char* kBannerPrefab = "PelkoInteractive/Vantle/PelkoAds/Prefabs/BannerAd";
  static constexpr const char* kInterstitialPrefab = "PelkoInteractive/Vantle/PelkoAds/Prefabs/InterstitialAd";
  static constexpr const char* kNativePrefab = "PelkoInteractive/Vantle/PelkoAds/Prefabs/NativeAd";
  static constexpr const char* kVideoPrefab = "PelkoInteractive/Vantle/PelkoAds/Prefabs/VideoAd";

  // --- Catalogue sync ------------------------------------------------------------------------
  std::vector<CrossPromoData> crossPromoData;  // promoted projects, server order
  std::vector<CrossPromoURL> crossPromoURLs;   // kept creatives, server order
  // Every kept creative has been tried: house ads may be shown from now on.
  bool FetchCompleted = false;

  // Raised when a component's catalogue is ready; subscribers stay subscribed.
  static inline engine::Event<> OnPelkoAdsLoaded;
  // Raised right after OnPelkoAdsLoaded, with no player.
  static inline engine::Event<engine::VideoPlayer*> OnPelkoAdsVideoLoaded;

  // The product server's base address + "/pelkoads/ads/": the folder creatives are downloaded from.
  static std::string AdDownloadBaseLink();

  // Starts the sync (once per component).
  void PelkoAdsInit();
  engine::Routine InitializePelkoAds();
  engine::Routine ConfigureBaseAds();
  engine::Routine DownloadAds();
  // Logs the eligibility warning (once per call) when project lacks an icon or an interstitial.
  bool IsAdEligible(std::int32_t project, std::span<const CrossPromoURL> entries);
  // Deletes the numbered folders of the data folder whose project is not in crossPromoURLs.
  void CleanExtraAds();

  // --- Selection -----------------------------------------------------------------------------
  int currentIcon = -1, currentBanner = -1, currentInterstitial = -1, currentNative = -1, currentVideo = -1;
  std::int32_t currentBannerProject = -1, currentInterstitialProject = -1, currentNativeProject = -1;
  // Moves adType's position to the next entry of its creative kind after currentIndex, wrapping
  // round; entries whose creative is missing or known to be broken are passed over (logged once).
  // Returns false, changing nothing, when no entry is left.
  bool SelectNextAd(Shared::AdTypes adType, int currentIndex);
  // The entry SelectNextAd would move to; -1 for none.
  int NextAd(Shared::AdTypes adType, int currentIndex);

  // --- Showing -------------------------------------------------------------------------------
  const engine::Template* IconPrefab = nullptr;
  const engine::Template* BannerPrefab = nullptr;
  const engine::Template* InterstitialPrefab = nullptr;
  const engine::Template* NativeAdPrefab = nullptr;
  const engine::Template* VideoAdPrefab = nullptr;
  engine::Ref<PelkoAdsIcon> iconAdPrefab;
  engine::Ref<PelkoAdsVideo> videoPrefab;

  // Loads the five templates for the current orientation.
  void CacheAdPrefabs();
  void ShowIcon();
  void ShowBanner();
  void ShowInterstitial();
  void Update() override;
  void ShowNativeAd();
  void ShowNativeAdWithPosition(float PosX, float PosY);
  void ShowVideo(engine::VideoPlayer* player = nullptr);
  void ShowVideoWithPosition(float PosX, float PosY);
  // Destroys every view of adType and withdraws one waiting show request of it.
  void DestroyAd(Shared::AdTypes adType);
  // Moves the show requests waiting on older (a component the controller is about to retire)
  // to this one, so they run when this catalogue is ready and DestroyAd here withdraws them.
  void TakeOverParkedRequests(PelkoAds& older);

  // --- Creatives -----------------------------------------------------------------------------
  // The first icon of projectID, decoding in the background (null when it has none).
  std::shared_ptr<engine::Texture2D> GetIcon(std::int32_t projectID);
  // The interstitial creative at currentInterstitial (the argument is not used).
  std::shared_ptr<engine::Texture2D> GetInterstitial(std::int32_t ProjectID);
  // One of projectID's promo texts, at random; "" when it has none.
  std::string GetPromoText(std::int32_t ProjectID);
  // The creative's place in the data folder.
  static std::filesystem::path CreativePath(const CrossPromoURL& entry);

 private:
  bool started_ = false;
  Shared::Orientation cachedFor_ = Shared::Orientation::Portrait;
  // Decoded creatives by file, shared while any view shows them.
  std::unordered_map<std::string, std::weak_ptr<engine::Texture2D>> pictures_;
  std::vector<std::string> reportedMissing_;
  // The creative and icon of the interstitial to show next, decoded ahead (Update).
  std::pair<std::shared_ptr<engine::Texture2D>, std::shared_ptr<engine::Texture2D>> nextInterstitial_;
  bool nextInterstitialChosen_ = false;

  std::shared_ptr<engine::Texture2D> Picture(const CrossPromoURL& entry);
  bool IsUsable(const CrossPromoURL& entry);
  void FollowOrientation();
  const CrossPromoURL* FirstIcon(std::int32_t project) const;
  template <class View> View* Create(const engine::Template* prefab, const char* what);
  void FillNative(bool positioned, float x, float y);
};

}  // namespace PelkoInteractive::PelkoAds
