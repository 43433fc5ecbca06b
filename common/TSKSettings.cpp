#include "common/TSKSettings.h"

#include <algorithm>
#include <sstream>

#include "common/SettingsResource.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Resources.h"

namespace PelkoInteractive::Shared {

namespace {
// A host name with an optional port: letters, digits, dots, dashes and one colon.
bool IsHostName(std::string_view host) {
  if (host.empty()) return false;
  return std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':';
  });
}

using JsonFields::Member;
constexpr auto kHostFields = JsonFields::Table(
    Member("GooglePlay", &StoreHosts::GooglePlay), Member("AppleAppStore", &StoreHosts::AppleAppStore),
    Member("AppleWeb", &StoreHosts::AppleWeb), Member("AmazonAppstore", &StoreHosts::AmazonAppstore));
}  // namespace

void to_json(Json& j, const StoreHosts& v) { JsonFields::WriteAll(j, v, kHostFields); }
void from_json(const Json& j, StoreHosts& v) {
  StoreHosts read = v;
  JsonFields::ReadAll(j, "StoreHosts", read, kHostFields);
  const Json written = read;
  for (const auto& [key, host] : written.items())
    if (!IsHostName(host.get_ref<const std::string&>())) JsonFields::Fail(key, "a host name", j.value(key, host));
  v = std::move(read);
}

}  // namespace PelkoInteractive::Shared

namespace PelkoInteractive::Tessaly {

using Shared::Brands;
using Shared::Platforms;

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// --- Shared instance ------------------------------------------------------------------------

TSKSettings& TSKSettings::Instance() {
  if (!instance) instance = std::make_unique<TSKSettings>(Load());
  return *instance;
}

void TSKSettings::ResetInstance() { instance.reset(); }

TSKSettings TSKSettings::Load(std::string_view resourcePath) {
  return LoadSettingsResource<TSKSettings>(resourcePath, "Kit settings");
}

std::optional<std::string> TSKSettings::GetMoreGamesURL() {
  const TSKSettings& s = Instance();
  switch (s.Platform) {
    case Platforms::Google: return s.MoreGames_Google;
    case Platforms::Apple: return s.MoreGames_Apple;
    case Platforms::Amazon: return s.MoreGames_Amazon;
    case Platforms::UDP: break;
  }
  return std::nullopt;
}

std::string TSKSettings::GetRateUsURL() {
  const TSKSettings& s = Instance();
  switch (s.Platform) {
    case Platforms::Google: return s.RateUs_Google;
    case Platforms::Apple: return s.RateUs_Apple;
    case Platforms::Amazon: return s.RateUs_Amazon;
    case Platforms::UDP: break;
  }
  return "UPD RateUs";
}

std::optional<AdPlacements> TSKSettings::GetPlacementByName(Shared::PlacementNames placementName) {
  for (const AdPlacements& p : Instance().AdPlacement)
    if (p.PlacementName == placementName) return p;
  return std::nullopt;
}

// --- Overrides --------------------------------------------------------------------------------

void TSKSettings::OverrideProjectSettings(bool enableTestAds, bool enableAdvertismenets, bool enableCrosspromo,
                                          bool enableLogs, Tessaly::CampaignType campaignType,
                                          Tessaly::CampaignType campaignOverride) {
  TSKSettings& s = Instance();
  s.EnableTestAds = enableTestAds;
  s.EnableAdvertisements = enableAdvertismenets;
  s.EnableCrossPromo = enableCrosspromo;
  s.EnableLogs = enableLogs;
  s.CampaignType = campaignType;
  s.ReceiveUniversalAds = campaignOverride;
}

void TSKSettings::OverridePlacements(std::vector<AdPlacements> placements) {
  Instance().AdPlacement = std::move(placements);
}

void TSKSettings::OverrideSharedData() {
  using Shared::SharedUtils;
  const TSKSettings& s = Instance();
  SharedUtils::ProjectID = s.ProjectID;
  SharedUtils::Signature = s.UserSignature;
  SharedUtils::EnableLogs = s.EnableLogs;
  SharedUtils::TestAds = s.EnableTestAds;
  SharedUtils::Brand = s.Brand;
  SharedUtils::Platform = s.Platform == Platforms::UDP ? Platforms::Google : s.Platform;
  SharedUtils::Category = s.Category;
  SharedUtils::Hosts = s.Hosts;
}

void TSKSettings::SetTotalPlayers(std::int32_t PlayersCount) { Instance().TotalPlayers = PlayersCount; }

// --- Rate-us links ----------------------------------------------------------------------------

void TSKSettings::SetRateUsURLs() {
  const std::string id = engine::Application::identifier();
  RateUs_Google = "https://" + Hosts.GooglePlay + "/store/apps/details?id=" + id;
  RateUs_Amazon = "https://" + Hosts.AmazonAppstore + "/gp/mas/dl/android?p=" + id;
  RateUs_Apple = "https://" + Hosts.AppleWeb + "/us/app/id" + AppleID;
}

// --- Editor checks ----------------------------------------------------------------------------

bool TSKSettings::ValidateSignature(const std::string& signature, std::string& errorMessage) const {
  if (signature.empty()) {
    errorMessage = "Please provide your user signature !";
    return false;
  }
  if (UserSignature.size() < 35 || UserSignature.size() >= 56) {
    errorMessage = "Please provide a valid user signature !";
    return false;
  }
  errorMessage.clear();
  return true;
}

bool TSKSettings::ValidateBundleIdentifier(const std::string& /*brand*/, std::string& errorMessage) const {
  if (IsBundleIDValid()) {
    errorMessage.clear();
    return true;
  }
  errorMessage = "Please enter a valid bundle identifier in PlayerSettings !";
  return false;
}

bool TSKSettings::IsBundleIDValid() const {
  return IsBundleIDValid(Instance().Brand, engine::Application::identifier());
}

bool TSKSettings::IsBundleIDValid(Brands brand, std::string_view identifier) {
  if (!IsDefined(brand) || identifier.empty()) return false;
  return identifier.find(Lower(EnumName(brand))) != std::string_view::npos;
}

bool TSKSettings::ValidateAppleID(const std::string& ID, std::string& msg) const {
  if (ID.empty()) {
    msg = "Please enter the Apple ID in the native services settings under Application Settings > iOS > Store Id !";
    return false;
  }
  msg.clear();
  return true;
}

bool TSKSettings::VerifyIcon(const AssetRef& icon, std::string& msg) const {
  if (!icon) {
    msg = "Please copy this game's Icon in Assets/_Meta/Icon";
    return false;
  }
  if (icon->find("Blank") != std::string::npos) {
    msg = "Please delete Blank file and copy this game's Icon in Assets/_Meta/Icon";
    return false;
  }
  msg.clear();
  return true;
}

bool TSKSettings::VerifyStatements(const std::string& statement, std::string& msg) const {
  if (statement.empty()) {
    msg = "Promo text statement cannot be empty !";
    return false;
  }
  msg.clear();
  return true;
}

bool TSKSettings::VerifyInterstitialAds(const std::vector<AssetRef>& Interstitial, std::string& msg) const {
  if (Interstitial.empty()) {
    msg = "Please copy this game's Interstitial Ads in Assets/_Meta/Interstitial";
    return false;
  }
  for (const AssetRef& ad : Interstitial) {
    if (ad && ad->find("Blank") != std::string::npos) {
      msg = "Please delete Blank files and copy this game's Interstitial Ads in Assets/_Meta/Interstitial";
      return false;
    }
  }
  msg.clear();
  return true;
}

bool TSKSettings::VerifyVideoAds(const std::vector<AssetRef>& Video, std::string& msg) const {
  if (Video.empty()) {
    msg = "Please copy this game's Video in Assets/_Meta/Video";
    return false;
  }
  for (const AssetRef& clip : Video) {
    if (!clip || clip->empty()) {
      msg = "Please delete Blank files and copy this game's Video in Assets/_Meta/Video";
      return false;
    }
  }
  msg.clear();
  return true;
}

// --- JSON form --------------------------------------------------------------------------------

namespace {
constexpr float kMaxTimeScale = 100.0f;
constexpr std::int32_t kMaxCount = 100000;

using JsonFields::Member;
using S = TSKSettings;
constexpr auto kFields = JsonFields::Table(
    Member("UserSignature", &S::UserSignature), Member("ProjectID", &S::ProjectID),
    Member("ProjectName", &S::ProjectName), Member("CompanyName", &S::CompanyName),
    Member("BundleIdentifier", &S::BundleIdentifier), Member("AppleID", &S::AppleID),
    Member("ProjectVersion", &S::ProjectVersion), Member("Brand", &S::Brand), Member("Category", &S::Category),
    Member("Platform", &S::Platform), Member("Icon", &S::Icon),
    Member("EnableAdvertisements", &S::EnableAdvertisements), Member("EnableTestAds", &S::EnableTestAds),
    Member("EnableCrossPromo", &S::EnableCrossPromo), Member("CampaignType", &S::CampaignType),
    Member("ReceiveUniversalAds", &S::ReceiveUniversalAds), Member("EnableLogs", &S::EnableLogs),
    Member("RateUs_Google", &S::RateUs_Google), Member("RateUs_Amazon", &S::RateUs_Amazon),
    Member("RateUs_Apple", &S::RateUs_Apple), Member("MoreGames_Google", &S::MoreGames_Google),
    Member("MoreGames_Amazon", &S::MoreGames_Amazon), Member("MoreGames_Apple", &S::MoreGames_Apple),
    Member("SocialMedia_Facebook", &S::SocialMedia_Facebook),
    Member("SocialMedia_Instagram", &S::SocialMedia_Instagram), Member("SocialMedia_Youtube", &S::SocialMedia_Youtube),
    Member("PromoText_1", &S::PromoText_1), Member("PromoText_2", &S::PromoText_2),
    Member("PromoText_3", &S::PromoText_3), Member("InterstitialAds", &S::InterstitialAds),
    Member("VideoAds", &S::VideoAds), Member("FadeTransition", &S::FadeTransition),
    Member("DefaultTimeScale", &S::DefaultTimeScale), Member("PauseTimeScale", &S::PauseTimeScale),
    Member("LockLevels", &S::LockLevels), Member("PlayableLevels", &S::PlayableLevels),
    Member("LockPlayers", &S::LockPlayers), Member("TotalPlayers", &S::TotalPlayers),
    Member("AdPlacement", &S::AdPlacement), Member("InterstitialsAfterLevel", &S::InterstitialsAfterLevel),
    Member("InterstitialPlayGapSeconds", &S::InterstitialPlayGapSeconds), Member("StoreHosts", &S::Hosts),
    Member("ProductServerURL", &S::ProductServerURL));

// Out of [lo, hi] (lo itself excluded unless loIncluded, NaN always out): the default, with a
// warning that names the member.
template <class T> void KeepInRange(std::string_view member, T& value, T fallback, T lo, bool loIncluded, T hi) {
  const bool in = (loIncluded ? value >= lo : value > lo) && value <= hi;
  if (in) return;
  std::ostringstream text;
  text << "Kit settings: " << member << " " << value << " is out of range (" << (loIncluded ? "from " : "above ") << lo
       << " to " << hi << "); using " << fallback;
  engine::Debug::LogWarning(text.str());
  value = fallback;
}
}  // namespace

TSKSettings TSKSettings::FromText(std::string_view text, std::string_view origin) {
  try {
    return FromJson(engine::ParseJson(text));
  } catch (const std::exception& e) {
    engine::Debug::LogWarning("Kit settings not loaded, using the defaults: " + std::string(origin) + ": " + e.what());
    return TSKSettings{};
  }
}

TSKSettings TSKSettings::FromJson(const Json& j) {
  JsonFields::RequireObject(j, "the kit settings");
  TSKSettings s;
  JsonFields::ReadMembers(j, s, kFields);
  // A time scale of 0 stops play for good, a huge one makes every frame's simulation endless.
  const TSKSettings defaults;
  KeepInRange("DefaultTimeScale", s.DefaultTimeScale, defaults.DefaultTimeScale, 0.0f, false, kMaxTimeScale);
  KeepInRange("PauseTimeScale", s.PauseTimeScale, defaults.PauseTimeScale, 0.0f, true, 1.0f);
  KeepInRange("PlayableLevels", s.PlayableLevels, defaults.PlayableLevels, 1, true, kMaxCount);
  KeepInRange("TotalPlayers", s.TotalPlayers, defaults.TotalPlayers, 0, true, kMaxCount);
  KeepInRange("InterstitialsAfterLevel", s.InterstitialsAfterLevel, defaults.InterstitialsAfterLevel, 0, true,
              kMaxCount);
  KeepInRange("InterstitialPlayGapSeconds", s.InterstitialPlayGapSeconds, defaults.InterstitialPlayGapSeconds, 0.0f,
              true, 86400.0f);
  if (!s.ProductServerURL.empty() && s.ProductServerURL.rfind("http://", 0) != 0 &&
      s.ProductServerURL.rfind("https://", 0) != 0)
    JsonFields::Fail("ProductServerURL", "an http:// or https:// address", j.at("ProductServerURL"));
  return s;
}

Json TSKSettings::ToJson() const {
  Json j;
  JsonFields::WriteAll(j, *this, kFields);
  return j;
}

}  // namespace PelkoInteractive::Tessaly
