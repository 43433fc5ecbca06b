#pragma once
// TSKSettings: the kit's one settings record, read from the resources folder at
// "PelkoInteractive/Tessaly/TSKSettings" (a JSON object holding the fields by name) on first use
// of Instance(). Run-time overrides (remote configuration, player selection) change the shared
// in-memory instance only; the file is never written by the game. Main thread only.
//
// Sections: fields (declaration order) / shared instance and getters / overrides / rate-us
// links / editor checks / JSON form.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/JsonFields.h"
#include "common/SharedTypes.h"
#include "common/SharedUtils.h"
#include "common/TessalyTypes.h"
#include "platform/engine/Resources.h"

namespace PelkoInteractive::Tessaly {

// A texture or video asset of the meta data, by its asset name; nullopt when no asset is set.
using AssetRef = std::optional<std::string>;

class TSKSettings {
 public:
  static constexpr std::string_view AssetName = "TSKSettings";
  static constexpr std::string_view AssetFolder = "Resources/PelkoInteractive/Tessaly";
  static constexpr std::string_view AssetExtension = ".asset";
  static constexpr std::string_view ResourcePath = "PelkoInteractive/Tessaly/TSKSettings";
  // A settings file is a few kilobytes; a larger one is refused unread (the defaults are used).
  static constexpr std::size_t kMaxFileBytes = engine::Resources::kMaxRecordBytes;

  // --- Fields, in declaration order; "meta" fields are data for the release tooling only ----
  std::string UserSignature;     // valid when 35 to 55 characters long
  std::int32_t ProjectID = 0;    // -1: not assigned on the product server
  std::string ProjectName;       // meta
  std::string CompanyName;       // meta
  std::string BundleIdentifier;  // meta
  std::string AppleID;           // numeric store id, used by the Apple rate-us link
  std::string ProjectVersion;    // meta
  Shared::Brands Brand = Shared::Brands::Pondera;
  Shared::ProjectCategory Category = Shared::ProjectCategory::Action;
  Shared::Platforms Platform = Shared::Platforms::Google;
  AssetRef Icon;  // meta
  bool EnableAdvertisements = false;
  bool EnableTestAds = false;
  bool EnableCrossPromo = false;
  Tessaly::CampaignType CampaignType = Tessaly::CampaignType::LocalCampaign;             // meta
  Tessaly::CampaignType ReceiveUniversalAds = Tessaly::CampaignType::UniversalCampaign;  // meta
  bool EnableLogs = false;
  std::string RateUs_Google = "Not Fetched";
  std::string RateUs_Amazon = "Not Fetched";
  std::string RateUs_Apple = "Not Fetched";
  std::string MoreGames_Google = "Not Fetched";
  std::string MoreGames_Amazon = "Not Fetched";
  std::string MoreGames_Apple = "Not Fetched";
  std::string SocialMedia_Facebook = "Not Fetched";
  std::string SocialMedia_Instagram = "Not Fetched";
  std::string SocialMedia_Youtube = "Not Fetched";
  std::string PromoText_1;                // meta
  std::string PromoText_2;                // meta
  std::string PromoText_3;                // meta
  std::vector<AssetRef> InterstitialAds;  // meta
  std::vector<AssetRef> VideoAds;         // meta
  bool FadeTransition = true;
  float DefaultTimeScale = 1.0f;
  float PauseTimeScale = 0.01f;
  bool LockLevels = true;
  std::int32_t PlayableLevels = 10;
  bool LockPlayers = true;
  std::int32_t TotalPlayers = 3;
  std::vector<AdPlacements> AdPlacement;
  // Interstitial pacing (0: no limit). No interstitial until the player has completed this level,
  // and none until this many seconds of play (a level running, not menus or dialogues) have passed
  // since the last one.
  std::int32_t InterstitialsAfterLevel = 0;
  float InterstitialPlayGapSeconds = 0;
  // Store hosts for the store and rate-us addresses (JSON member "StoreHosts").
  Shared::StoreHosts Hosts;
  // Base address of the studio's product server (http or https); empty: none, the game runs on
  // its bundled settings. The program's --server overrides it.
  std::string ProductServerURL;

  // --- Shared instance ----------------------------------------------------------------------
  // Loaded on first use. A missing resource gives the defaults silently; a present but malformed
  // one gives the defaults with a warning that names the file and the fault.
  static TSKSettings& Instance();
  // Forgets the shared instance; the next Instance() loads the resource again (tests).
  static void ResetInstance();
  // Reads the record at a resource path, with the fallbacks of Instance().
  static TSKSettings Load(std::string_view resourcePath = ResourcePath);

  static std::string GetSignature() { return Instance().UserSignature; }
  static std::int32_t GetProjectID() { return Instance().ProjectID; }
  static Shared::Platforms GetPlatform() { return Instance().Platform; }
  static Shared::Brands GetBrand() { return Instance().Brand; }
  static bool IsAdvertisementsEnabled() { return Instance().EnableAdvertisements; }
  static bool IsCrossPromoEnabled() { return Instance().EnableCrossPromo; }
  static bool EnableFadeTransition() { return Instance().FadeTransition; }
  static float GetDefaultTimeScale() { return Instance().DefaultTimeScale; }
  static float GetPauseTimeScale() { return Instance().PauseTimeScale; }
  static std::int32_t GetPlayableLevels() { return Instance().PlayableLevels; }
  static bool GetLockLevels() { return Instance().LockLevels; }
  static std::int32_t GetTotalPlayers() { return Instance().TotalPlayers; }
  static bool GetLockPlayers() { return Instance().LockPlayers; }
  static std::string GetFacebookURL() { return Instance().SocialMedia_Facebook; }
  static std::string GetInstagramURL() { return Instance().SocialMedia_Instagram; }
  static std::string GetYoutubeURL() { return Instance().SocialMedia_Youtube; }
  // The brand's store page for the current Platform; nullopt for UDP.
  static std::optional<std::string> GetMoreGamesURL();
  // The rate-us page for the current Platform; for UDP the text "UPD RateUs" (not a link).
  static std::string GetRateUsURL();
  // The first placement named placementName, or nullopt. The pointer-free copy is deliberate:
  // a later OverridePlacements must not leave a caller holding a dangling entry.
  static std::optional<AdPlacements> GetPlacementByName(Shared::PlacementNames placementName);

  // --- Overrides (in memory only) -----------------------------------------------------------
  static void OverrideProjectSettings(bool enableTestAds, bool enableAdvertismenets, bool enableCrosspromo,
                                      bool enableLogs, Tessaly::CampaignType campaignType,
                                      Tessaly::CampaignType campaignOverride);
  static void OverridePlacements(std::vector<AdPlacements> placements);
  // Copies the identity and switches into SharedUtils (UDP becomes Google there), and the store
  // hosts with them.
  static void OverrideSharedData();
  static void SetTotalPlayers(std::int32_t PlayersCount);

  // --- Rate-us links (editor action) --------------------------------------------------------
  // Fills the three rate-us links from the application identifier and AppleID.
  void SetRateUsURLs();

  // --- Editor checks: true when valid, else false with the message for the field -----------
  // The absent/empty test is on signature, the length test on UserSignature (the editor passes
  // that field).
  bool ValidateSignature(const std::string& signature, std::string& errorMessage) const;
  bool ValidateBundleIdentifier(const std::string& brand, std::string& errorMessage) const;
  // The shared instance's Brand, lower-cased, must occur in the application identifier.
  bool IsBundleIDValid() const;
  static bool IsBundleIDValid(Shared::Brands brand, std::string_view identifier);
  bool ValidateAppleID(const std::string& ID, std::string& msg) const;
  bool VerifyIcon(const AssetRef& icon, std::string& msg) const;
  bool VerifyStatements(const std::string& statement, std::string& msg) const;
  bool VerifyInterstitialAds(const std::vector<AssetRef>& Interstitial, std::string& msg) const;
  bool VerifyVideoAds(const std::vector<AssetRef>& Video, std::string& msg) const;
  // Editor hooks with nothing to do outside the editor.
  void GetIcon() const {}
  void GetInterstitialAds() const {}
  void GetVideoAds() const {}

  // --- JSON form ----------------------------------------------------------------------------
  // Fields by name; missing members keep their defaults. Throws JsonReadError on a member of the
  // wrong type, an undeclared enumeration value, a store host that is not a host name or a
  // product-server address that is not http or https. Time
  // scales and counts out of their range take their default, with a warning naming the member.
  static TSKSettings FromJson(const Json& json);
  // The record in a settings file's text; origin names it in the warning when the text is not a
  // settings record (the defaults are returned then).
  static TSKSettings FromText(std::string_view text, std::string_view origin);
  Json ToJson() const;

 private:
  static inline std::unique_ptr<TSKSettings> instance;
};

}  // namespace PelkoInteractive::Tessaly
