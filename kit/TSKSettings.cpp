/*
 * Loads, checks, changes and writes the kit's settings record. Instance() loads the shared record
 * on first use, and the static getters and overrides work on it in memory. FromText parses and
 * calls FromJson, which reads members over the defaults, then checks ranges, placements and hosts;
 * ToJson writes the same member names back. OverrideSharedData copies selected values to
 * SharedUtils, so it has to run again after a change that should be seen there. The editor checks
 * report through a bool and a message, which they clear on success.
 */
#include "kit/TSKSettings.h"

#include <algorithm>
#include <sstream>

#include "kit/SettingsResource.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Resources.h"

namespace PelkoInteractive::Tessaly {

using JsonFields::Read;
using JsonFields::ReadEnum;
using Shared::Brands;
using Shared::Platforms;

namespace {

// An absent key keeps the present asset, while an explicit null removes it.
void ReadAsset(const Json& j, std::string_view key, AssetRef& out) {
  const auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_null()) {
    out.reset();
  } else if (it->is_string()) {
    out = it->get<std::string>();
  } else {
    JsonFields::Fail(key, "an asset name or null", *it);
  }
}

// Unlike a single asset, the list itself may not be null. A null element becomes an empty
// reference instead of being skipped, so the other entries keep their positions: ["a", null, "b"]
// gives three entries.
void ReadAssets(const Json& j, std::string_view key, std::vector<AssetRef>& out) {
  const auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_array()) JsonFields::Fail(key, "an array of asset names", *it);
  std::vector<AssetRef> assets;
  for (const auto& element : *it) {
    if (element.is_null()) {
      assets.emplace_back();
    } else if (element.is_string()) {
      assets.emplace_back(element.get<std::string>());
    } else {
      JsonFields::Fail(key, "an array of asset names or nulls", element);
    }
  }
  out = std::move(assets);
}

Json AssetJson(const AssetRef& asset) { return asset ? Json(*asset) : Json(nullptr); }

// A host name with an optional port: letters, digits, dots, dashes and one colon.
bool IsHostName(std::string_view host) {
  // An empty host fails, and so does one with a slash or a space, because SetRateUsURLs places the
  // host straight between the scheme and a path.
  if (host.empty()) return false;
  return std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':';
  });
}

// Works on a copy that starts as the present host, so an absent member keeps it and out changes
// only after the check has passed. A null member reads as an empty string and is therefore
// refused.
void ReadHost(const Json& j, std::string_view key, std::string& out) {
  std::string host = out;
  Read(j, key, host);
  if (!IsHostName(host)) JsonFields::Fail(key, "a host name", j.at(std::string(key)));
  out = std::move(host);
}

// Changes ASCII letters only and does not depend on the locale; other bytes pass through.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// --- Shared instance ------------------------------------------------------------------------

TSKSettings& TSKSettings::Instance() {
  // References handed out here stay valid until ResetInstance destroys the record, so they must
  // not be kept across a reset.
  if (!instance) instance = std::make_unique<TSKSettings>(Load());
  return *instance;
}

void TSKSettings::ResetInstance() { instance.reset(); }

TSKSettings TSKSettings::Load(std::string_view resourcePath) {
  return LoadSettingsResource<TSKSettings>(resourcePath, "Kit settings");
}

std::optional<std::string> TSKSettings::GetMoreGamesURL() {
  const TSKSettings& s = Instance();
  // There is no default label, so a compiler that checks switches over enumerations can point out
  // a platform added later.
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
  // For UDP the result is plain text, not a link, whereas GetMoreGamesURL returns no value in that
  // case.
  return "UPD RateUs";
}

std::optional<AdPlacements> TSKSettings::GetPlacementByName(Shared::PlacementNames placementName) {
  // The first match wins when a name occurs twice. The caller gets a copy, so changing it does not
  // alter the settings.
  for (const AdPlacements& p : Instance().AdPlacement)
    if (p.PlacementName == placementName) return p;
  return std::nullopt;
}

// --- Overrides --------------------------------------------------------------------------------

void TSKSettings::OverrideProjectSettings(bool enableTestAds, bool enableAdvertismenets, bool enableCrosspromo,
                                          bool enableLogs, Tessaly::CampaignType campaignType,
                                          Tessaly::CampaignType campaignOverride) {
  // Changes the record in memory. The copies of EnableLogs and EnableTestAds in SharedUtils keep
  // their old values until OverrideSharedData runs.
  TSKSettings& s = Instance();
  s.EnableTestAds = enableTestAds;
  s.EnableAdvertisements = enableAdvertismenets;
  s.EnableCrossPromo = enableCrosspromo;
  s.EnableLogs = enableLogs;
  s.CampaignType = campaignType;
  s.ReceiveUniversalAds = campaignOverride;
}

void TSKSettings::OverridePlacements(std::vector<AdPlacements> placements) {
  // Replaces the whole list, so placements missing from the new one are gone, and an empty list
  // leaves GetPlacementByName with nothing to find.
  Instance().AdPlacement = std::move(placements);
}

// Copies values once; later changes to the settings do not follow by themselves.
void TSKSettings::OverrideSharedData() {
  using Shared::SharedUtils;
  const TSKSettings& s = Instance();
  SharedUtils::ProjectID = s.ProjectID;
  SharedUtils::Signature = s.UserSignature;
  SharedUtils::EnableLogs = s.EnableLogs;
  SharedUtils::TestAds = s.EnableTestAds;
  SharedUtils::Brand = s.Brand;
  // UDP is passed on as Google, so code that reads the shared platform does not get UDP from here.
  // The settings record itself keeps UDP.
  SharedUtils::Platform = s.Platform == Platforms::UDP ? Platforms::Google : s.Platform;
  SharedUtils::Category = s.Category;
  SharedUtils::Hosts = s.Hosts;
}

void TSKSettings::SetTotalPlayers(std::int32_t PlayersCount) { Instance().TotalPlayers = PlayersCount; }

// --- Rate-us links ----------------------------------------------------------------------------

void TSKSettings::SetRateUsURLs() {
  // Overwrites the three links, including any read from JSON. Hosts and AppleID must be set
  // beforehand, since later changes to them do not reach links already built.
  const std::string id = engine::Application::identifier();
  RateUs_Google = "https://" + Hosts.GooglePlay + "/store/apps/details?id=" + id;
  RateUs_Amazon = "https://" + Hosts.AmazonAppstore + "/gp/mas/dl/android?p=" + id;
  // The number follows "id" directly: an AppleID of 123 ends the link in id123, and an empty one
  // leaves a bare "id".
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

// The brand's lower-case name may stand anywhere in the identifier. The identifier is not lowered,
// so a brand named Abc matches com.abc.game but not com.Abc.game. An undefined brand is refused
// before its name is looked up.
bool TSKSettings::IsBundleIDValid(Brands brand, std::string_view identifier) {
  if (!IsDefined(brand) || identifier.empty()) return false;
  return identifier.find(Lower(EnumName(brand))) != std::string_view::npos;
}

// Checks only that something was entered, not that it is a number.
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
  // The search is case-sensitive and matches any part of the name: Blank_01 is refused, blank_01
  // passes.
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
    // A null entry passes here; the test on ad also guards the dereference that follows. One
    // matching name fails the whole list.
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
    // A null or empty entry fails the list here, unlike in VerifyInterstitialAds, which lets null
    // entries pass and looks at the names.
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
// Upper limits for KeepInRange; the bounds themselves are still accepted.
constexpr float kMaxTimeScale = 100.0f;
constexpr std::int32_t kMaxCount = 100000;

// Out of [lo, hi] (lo itself excluded unless loIncluded, NaN always out): the default, with a
// warning that names the member.
template <class T>
void KeepInRange(std::string_view member, T& value, T fallback, T lo, bool loIncluded, T hi) {
  // A value outside is replaced by the fallback, not moved to the nearest bound: a PauseTimeScale
  // of 1.5 becomes the default, not 1. Both comparisons are false for NaN, which is how it ends up
  // outside.
  const bool in = (loIncluded ? value >= lo : value > lo) && value <= hi;
  if (in) return;
  std::ostringstream text;
  text << "Kit settings: " << member << " " << value << " is out of range (" << (loIncluded ? "from " : "above ")
       << lo << " to " << hi << "); using " << fallback;
  engine::Debug::LogWarning(text.str());
  value = fallback;
}
}  // namespace

TSKSettings TSKSettings::FromText(std::string_view text, std::string_view origin) {
  try {
    // A fault in any member drops the whole text and gives a default record, while a number that
    // is merely out of range costs only that member. Callers of FromText therefore get a usable
    // record even from broken JSON.
    return FromJson(engine::ParseJson(text));
  } catch (const std::exception& e) {
    engine::Debug::LogWarning("Kit settings not loaded, using the defaults: " + std::string(origin) + ": " + e.what());
    return TSKSettings{};
  }
}

TSKSettings TSKSettings::FromJson(const Json& j) {
  JsonFields::RequireObject(j, "the kit settings");
  // Starts from the class defaults, so a member missing from the JSON keeps its default. Faults
  // leave through exceptions, and the half-read record is discarded with them.
  TSKSettings s;
  Read(j, "UserSignature", s.UserSignature);
  Read(j, "ProjectID", s.ProjectID);
  Read(j, "ProjectName", s.ProjectName);
  Read(j, "CompanyName", s.CompanyName);
  Read(j, "BundleIdentifier", s.BundleIdentifier);
  Read(j, "AppleID", s.AppleID);
  Read(j, "ProjectVersion", s.ProjectVersion);
  ReadEnum(j, "Brand", s.Brand);
  ReadEnum(j, "Category", s.Category);
  ReadEnum(j, "Platform", s.Platform);
  ReadAsset(j, "Icon", s.Icon);
  Read(j, "EnableAdvertisements", s.EnableAdvertisements);
  Read(j, "EnableTestAds", s.EnableTestAds);
  Read(j, "EnableCrossPromo", s.EnableCrossPromo);
  ReadEnum(j, "CampaignType", s.CampaignType);
  ReadEnum(j, "ReceiveUniversalAds", s.ReceiveUniversalAds);
  Read(j, "EnableLogs", s.EnableLogs);
  Read(j, "RateUs_Google", s.RateUs_Google);
  Read(j, "RateUs_Amazon", s.RateUs_Amazon);
  Read(j, "RateUs_Apple", s.RateUs_Apple);
  Read(j, "MoreGames_Google", s.MoreGames_Google);
  Read(j, "MoreGames_Amazon", s.MoreGames_Amazon);
  Read(j, "MoreGames_Apple", s.MoreGames_Apple);
  Read(j, "SocialMedia_Facebook", s.SocialMedia_Facebook);
  Read(j, "SocialMedia_Instagram", s.SocialMedia_Instagram);
  Read(j, "SocialMedia_Youtube", s.SocialMedia_Youtube);
  Read(j, "PromoText_1", s.PromoText_1);
  Read(j, "PromoText_2", s.PromoText_2);
  Read(j, "PromoText_3", s.PromoText_3);
  ReadAssets(j, "InterstitialAds", s.InterstitialAds);
  ReadAssets(j, "VideoAds", s.VideoAds);
  Read(j, "FadeTransition", s.FadeTransition);
  Read(j, "DefaultTimeScale", s.DefaultTimeScale);
  Read(j, "PauseTimeScale", s.PauseTimeScale);
  Read(j, "LockLevels", s.LockLevels);
  Read(j, "PlayableLevels", s.PlayableLevels);
  Read(j, "LockPlayers", s.LockPlayers);
  Read(j, "TotalPlayers", s.TotalPlayers);
  // A time scale of 0 stops play for good, a huge one makes every frame's simulation endless.
  const TSKSettings defaults;
  // Zero is excluded here but allowed for PauseTimeScale, where a full stop is a valid pause. The
  // checks run after the reads, so they cover defaults and read values alike.
  KeepInRange("DefaultTimeScale", s.DefaultTimeScale, defaults.DefaultTimeScale, 0.0f, false, kMaxTimeScale);
  KeepInRange("PauseTimeScale", s.PauseTimeScale, defaults.PauseTimeScale, 0.0f, true, 1.0f);
  // At least one level must be playable, whereas TotalPlayers may be 0.
  KeepInRange("PlayableLevels", s.PlayableLevels, defaults.PlayableLevels, 1, true, kMaxCount);
  KeepInRange("TotalPlayers", s.TotalPlayers, defaults.TotalPlayers, 0, true, kMaxCount);
  // An array that is present replaces the default placements entirely, and an empty one removes
  // them. The list is built aside and moved in once its elements have converted.
  if (const auto it = j.find("AdPlacement"); it != j.end()) {
    if (!it->is_array()) JsonFields::Fail("AdPlacement", "an array of placements", *it);
    std::vector<AdPlacements> placements;
    for (const auto& element : *it) placements.push_back(element.get<AdPlacements>());
    s.AdPlacement = std::move(placements);
  }
  // The whole group may be left out, and so may single hosts in it; those keep their defaults. A
  // null group is a fault, because an object is required.
  if (const auto it = j.find("StoreHosts"); it != j.end()) {
    JsonFields::RequireObject(*it, "StoreHosts");
    ReadHost(*it, "GooglePlay", s.Hosts.GooglePlay);
    ReadHost(*it, "AppleAppStore", s.Hosts.AppleAppStore);
    ReadHost(*it, "AppleWeb", s.Hosts.AppleWeb);
    ReadHost(*it, "AmazonAppstore", s.Hosts.AmazonAppstore);
  }
  Read(j, "ProductServerURL", s.ProductServerURL);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. It is case-sensitive, and an empty address is accepted without one.
  if (!s.ProductServerURL.empty() && s.ProductServerURL.rfind("http://", 0) != 0 &&
      s.ProductServerURL.rfind("https://", 0) != 0)
    JsonFields::Fail("ProductServerURL", "an http:// or https:// address", j.at("ProductServerURL"));
  return s;
}

// The member names must match those in FromJson: a name that differs would be ignored on reading,
// and the default would silently take its place. A new setting therefore needs a line in both.
Json TSKSettings::ToJson() const {
  Json j = Json::object();
  j["UserSignature"] = UserSignature;
  j["ProjectID"] = ProjectID;
  j["ProjectName"] = ProjectName;
  j["CompanyName"] = CompanyName;
  j["BundleIdentifier"] = BundleIdentifier;
  j["AppleID"] = AppleID;
  j["ProjectVersion"] = ProjectVersion;
  j["Brand"] = EnumText(Brand);
  j["Category"] = EnumText(Category);
  j["Platform"] = EnumText(Platform);
  // A missing icon is written as null, which ReadAsset turns back into no icon.
  j["Icon"] = AssetJson(Icon);
  j["EnableAdvertisements"] = EnableAdvertisements;
  j["EnableTestAds"] = EnableTestAds;
  j["EnableCrossPromo"] = EnableCrossPromo;
  j["CampaignType"] = EnumText(CampaignType);
  j["ReceiveUniversalAds"] = EnumText(ReceiveUniversalAds);
  j["EnableLogs"] = EnableLogs;
  j["RateUs_Google"] = RateUs_Google;
  j["RateUs_Amazon"] = RateUs_Amazon;
  j["RateUs_Apple"] = RateUs_Apple;
  j["MoreGames_Google"] = MoreGames_Google;
  j["MoreGames_Amazon"] = MoreGames_Amazon;
  j["MoreGames_Apple"] = MoreGames_Apple;
  j["SocialMedia_Facebook"] = SocialMedia_Facebook;
  j["SocialMedia_Instagram"] = SocialMedia_Instagram;
  j["SocialMedia_Youtube"] = SocialMedia_Youtube;
  j["PromoText_1"] = PromoText_1;
  j["PromoText_2"] = PromoText_2;
  j["PromoText_3"] = PromoText_3;
  // Starting from an explicit array makes an empty list come out as []. A default Json value would
  // be null, which ReadAssets refuses.
  Json interstitials = Json::array();
  for (const AssetRef& a : InterstitialAds) interstitials.push_back(AssetJson(a));
  j["InterstitialAds"] = std::move(interstitials);
  Json videos = Json::array();
  for (const AssetRef& a : VideoAds) videos.push_back(AssetJson(a));
  j["VideoAds"] = std::move(videos);
  j["FadeTransition"] = FadeTransition;
  j["DefaultTimeScale"] = DefaultTimeScale;
  j["PauseTimeScale"] = PauseTimeScale;
  j["LockLevels"] = LockLevels;
  j["PlayableLevels"] = PlayableLevels;
  j["LockPlayers"] = LockPlayers;
  j["TotalPlayers"] = TotalPlayers;
  j["AdPlacement"] = AdPlacement;
  // Each inner pair starts with a string, which is what makes the JSON library build an object
  // here and not an array of arrays.
  j["StoreHosts"] = {{"GooglePlay", Hosts.GooglePlay},
                     {"AppleAppStore", Hosts.AppleAppStore},
                     {"AppleWeb", Hosts.AppleWeb},
                     {"AmazonAppstore", Hosts.AmazonAppstore}};
  j["ProductServerURL"] = ProductServerURL;
  return j;
}

}  // namespace PelkoInteractive::Tessaly
