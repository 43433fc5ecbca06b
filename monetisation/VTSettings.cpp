/*
 * Keeps one shared settings record, loads it on first use and lets server answers overwrite it in
 * place. A mediation answer is handled in two steps: its rows are first stored raw, per store, and
 * the keys, ids and banner values are then derived from them. The remote configuration writes the
 * same three mediation keys directly, so a mediation answer applied later replaces them. JSON
 * reading is driven by tables that pair each key with a member.
 */
#include "monetisation/VTSettings.h"

#include "common/SettingsResource.h"
#include "common/TSKSettings.h"
#include "platform/engine/Application.h"

namespace PelkoInteractive::Vantle {

using Shared::Platforms;

namespace {

// Only the ends are cut: " a b\n" becomes "a b", and text that is all blank becomes empty. The
// view shrinks over the caller's text, and a copy is made only at the end.
std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Both bounds are included: 35 and 55 characters pass, 34 and 56 fail. Nothing is trimmed first,
// so surrounding blanks count towards the length.
bool SignatureLengthValid(const std::string& s) { return s.size() >= 35 && s.size() <= 55; }

// The raw-id record a row of the mediation server's answer fills, or null to skip it.
AdIds* IdsFor(VTSettings& s, std::string_view platform) {
  if (platform == "Google") return &s.Google_IDs;
  if (platform == "Apple") return &s.Apple_IDs;
  // UDP has no record of its own and shares Amazon's. If both send a row for the same network, the
  // later row wins.
  if (platform == "Amazon" || platform == "UDP") return &s.Amazon_IDs;
  return nullptr;
}

// Returns a pointer into ids, so the caller writes straight into the record. Names must match
// exactly; null for any other name makes the caller drop the row.
std::string* FieldFor(AdIds& ids, std::string_view network) {
  if (network == "ISKey") return &ids.ISKey;
  if (network == "AdmobAppId") return &ids.AdmobAppId;
  if (network == "FBAppId") return &ids.FBAppId;
  if (network == "GAGameKey") return &ids.GAGameKey;
  if (network == "GASecretKey") return &ids.GASecretKey;
  return nullptr;
}

}  // namespace

// --- Records ------------------------------------------------------------------------------------

namespace {
using JsonFields::Member;

constexpr auto kBannerFields =
    JsonFields::Table(Member("Platform", &BannerData::Platform), Member("BannerSize", &BannerData::BannerSize),
                      Member("BannerPosition", &BannerData::BannerPosition));
constexpr auto kAdIdFields = JsonFields::Table(
    Member("Platform", &AdIdData::Platform), Member("Network", &AdIdData::Network), Member("AdKey", &AdIdData::AdKey));
constexpr auto kAdMobFields = JsonFields::Table(Member("AppID", &AdMobIDs::AppID));
constexpr auto kAnalyticsFields =
    JsonFields::Table(Member("GameKey", &GameAnalyticsIDs::GameKey), Member("SecretKey", &GameAnalyticsIDs::SecretKey));
constexpr auto kAdIdsFields = JsonFields::Table(
    Member("ISKey", &AdIds::ISKey), Member("AdmobAppId", &AdIds::AdmobAppId), Member("FBAppId", &AdIds::FBAppId),
    Member("GAGameKey", &AdIds::GAGameKey), Member("GASecretKey", &AdIds::GASecretKey));

using V = VTSettings;
// FromJson() reads through this table alone: a new settings field needs an entry here, or it keeps
// its default whatever the resource says.
constexpr auto kSettingsFields = JsonFields::Table(
    Member("EnablePlugin", &V::EnablePlugin), Member("UserSignature", &V::UserSignature),
    Member("BundleIdentifier", &V::BundleIdentifier), Member("Brand", &V::Brand), Member("Platform", &V::Platform),
    Member("MEDKEY_Google", &V::MEDKEY_Google), Member("MEDKEY_Amazon", &V::MEDKEY_Amazon),
    Member("MEDKEY_Apple", &V::MEDKEY_Apple), Member("AdmobIDs_Google", &V::AdmobIDs_Google),
    Member("AdmobIDs_Amazon", &V::AdmobIDs_Amazon), Member("AdmobIDs_Apple", &V::AdmobIDs_Apple),
    Member("Facebook_AppID", &V::Facebook_AppID), Member("GameAnalyticsIDs_Google", &V::GameAnalyticsIDs_Google),
    Member("GameAnalyticsIDs_Amazon", &V::GameAnalyticsIDs_Amazon),
    Member("GameAnalyticsIDs_Apple", &V::GameAnalyticsIDs_Apple), Member("Google_IDs", &V::Google_IDs),
    Member("Amazon_IDs", &V::Amazon_IDs), Member("Apple_IDs", &V::Apple_IDs),
    Member("banner_Google", &V::banner_Google), Member("banner_Apple", &V::banner_Apple),
    Member("banner_Amazon", &V::banner_Amazon), Member("error", &V::error), Member("BannerSize", &V::BannerSize),
    Member("BannerPosition", &V::BannerPosition), Member("Logs", &V::Logs), Member("Validation", &V::Validation));
}  // namespace

// A new record's empty platform is written as null, the way the mediation server sends it.
void to_json(Json& j, const BannerData& v) {
  // The keys are spelled out here, not taken from kBannerFields, so a renamed or added field has
  // to change in both places.
  j = Json{{"Platform", v.Platform.empty() ? Json(nullptr) : Json(v.Platform)},
           {"BannerSize", v.BannerSize},
           {"BannerPosition", v.BannerPosition}};
}
void from_json(const Json& j, BannerData& v) { JsonFields::ReadAll(j, "a banner record", v, kBannerFields); }
void to_json(Json& j, const AdIdData& v) { JsonFields::WriteAll(j, v, kAdIdFields); }
void from_json(const Json& j, AdIdData& v) { JsonFields::ReadAll(j, "an ad id record", v, kAdIdFields); }
void from_json(const Json& j, AdMobIDs& v) { JsonFields::ReadAll(j, "AdMobIDs", v, kAdMobFields); }
void from_json(const Json& j, GameAnalyticsIDs& v) { JsonFields::ReadAll(j, "GameAnalyticsIDs", v, kAnalyticsFields); }
void from_json(const Json& j, AdIds& v) { JsonFields::ReadAll(j, "AdIds", v, kAdIdsFields); }

// --- Shared instance and getters ---------------------------------------------------------------

VTSettings& VTSettings::Instance() {
  // The test and the creation take no lock, which is one reason for keeping calls on the main
  // thread.
  if (!instance) instance = std::make_unique<VTSettings>(Load());
  return *instance;
}

// Server overrides are lost as well, since they live only in this record. References obtained from
// Instance() dangle afterwards.
void VTSettings::ResetInstance() { instance.reset(); }

VTSettings VTSettings::Load(std::string_view resourcePath) {
  return LoadSettingsResource<VTSettings>(resourcePath, "Mediation settings");
}

std::string VTSettings::GetAdmobAppID() {
  const VTSettings& s = Instance();
  switch (s.Platform) {
    case Platforms::Google:
    case Platforms::Amazon: return s.AdmobIDs_Google.AppID;
    case Platforms::Apple: return s.AdmobIDs_Apple.AppID;
    case Platforms::UDP: break;
  }
  return "";
}

BannerSizes VTSettings::GetBannerSize() {
  // SetBannerValues() casts the server's number without checking it, so the check happens here on
  // the way out: a stored 2 stays RECTANGLE, while 0 or 7 gives SMART.
  const BannerSizes size = Instance().BannerSize;
  return IsDefined(size) ? size : BannerSizes::SMART;
}

// --- Server overrides --------------------------------------------------------------------------

void VTSettings::OverrideMediationKeys(const std::vector<Shared::MediationData>& data) {
  VTSettings& s = Instance();
  for (const Shared::MediationData& d : data) {
    // An empty MediationKey is stored like any other and clears that store's key.
    if (d.Platform == "Google")
      s.MEDKEY_Google = d.MediationKey;
    else if (d.Platform == "Amazon")
      s.MEDKEY_Amazon = d.MediationKey;
    else if (d.Platform == "Apple")
      s.MEDKEY_Apple = d.MediationKey;
  }
}

void VTSettings::SetMediationDataFromServer(const std::vector<BannerData>& bannerData,
                                            const std::vector<AdIdData>& adIdData) {
  VTSettings& s = Instance();
  // Reset before the loop, or a store absent from this answer would keep its record from an
  // earlier one. The raw ids below are reset for the same reason.
  s.banner_Google = s.banner_Apple = s.banner_Amazon = BannerData{};
  for (const BannerData& b : bannerData) {
    if (b.Platform == "Google")
      s.banner_Google = b;
    else if (b.Platform == "Apple")
      s.banner_Apple = b;
    else if (b.Platform == "Amazon")
      s.banner_Amazon = b;
  }
  s.Google_IDs = s.Amazon_IDs = s.Apple_IDs = AdIds{};
  // A row with an unknown platform or network stops at a null pointer. As an example, the row
  // "Apple", "ISKey", " k1 " puts " k1 " into Apple_IDs.ISKey, from which SetMediationIDs() makes
  // MEDKEY_Apple "k1".
  for (const AdIdData& row : adIdData)
    if (AdIds* ids = IdsFor(s, row.Platform))
      if (std::string* field = FieldFor(*ids, row.Network)) *field = row.AdKey;
  // Both calls derive from the records filled above, so they have to come after the loops.
  SetMediationIDs();
  SetBannerValues();
}

// An empty raw id blanks the key derived from it, even one set by OverrideMediationKeys(). The raw
// ids themselves stay untrimmed.
void VTSettings::SetMediationIDs() {
  VTSettings& s = Instance();
  s.MEDKEY_Google = Trimmed(s.Google_IDs.ISKey);
  s.MEDKEY_Amazon = Trimmed(s.Amazon_IDs.ISKey);
  s.MEDKEY_Apple = Trimmed(s.Apple_IDs.ISKey);
  s.AdmobIDs_Google = AdMobIDs{Trimmed(s.Google_IDs.AdmobAppId)};
  s.AdmobIDs_Amazon = AdMobIDs{Trimmed(s.Amazon_IDs.AdmobAppId)};
  s.AdmobIDs_Apple = AdMobIDs{Trimmed(s.Apple_IDs.AdmobAppId)};
  // There is a single Facebook id for all stores, and it comes from Google's raw ids alone.
  s.Facebook_AppID = Trimmed(s.Google_IDs.FBAppId);
  s.GameAnalyticsIDs_Google = {Trimmed(s.Google_IDs.GAGameKey), Trimmed(s.Google_IDs.GASecretKey)};
  s.GameAnalyticsIDs_Amazon = {Trimmed(s.Amazon_IDs.GAGameKey), Trimmed(s.Amazon_IDs.GASecretKey)};
  s.GameAnalyticsIDs_Apple = {Trimmed(s.Apple_IDs.GAGameKey), Trimmed(s.Apple_IDs.GASecretKey)};
}

// Platform decides which record counts. After SetPlatform() the size and position are still those
// of the former platform until this runs again.
void VTSettings::SetBannerValues() {
  VTSettings& s = Instance();
  const BannerData* record = nullptr;
  switch (s.Platform) {
    case Platforms::Google: record = &s.banner_Google; break;
    case Platforms::Apple: record = &s.banner_Apple; break;
    case Platforms::Amazon: record = &s.banner_Amazon; break;
    // UDP has no banner record, and leaving here keeps the null pointer from being used below.
    case Platforms::UDP: return;
  }
  s.BannerSize = static_cast<BannerSizes>(record->BannerSize);
  s.BannerPosition = static_cast<BannerPositions>(record->BannerPosition);
}

// --- Editor checks -----------------------------------------------------------------------------

bool VTSettings::ValidateSignature(const std::optional<std::string>& signature, std::string& errorMessage) {
  // Each path sets or clears errorMessage, so a message from an earlier check does not linger.
  if (!signature) {
    errorMessage = "Please provide your user signature !";
    return false;
  }
  if (!SignatureLengthValid(*signature)) {
    errorMessage = "Please provide a valid user signature !";
    return false;
  }
  errorMessage.clear();
  return true;
}

// The test uses the running application's identifier, not this record's BundleIdentifier field.
bool VTSettings::ValidateBrand(std::string& errorMessage) const {
  if (Tessaly::TSKSettings::IsBundleIDValid(Brand, engine::Application::identifier())) {
    errorMessage.clear();
    return true;
  }
  errorMessage = "Please choose corret Brand for this project !";
  return false;
}

// Only a brand failure writes error; a signature failure returns before the brand is looked at.
bool VTSettings::CanGetIDs() {
  if (!UserSignature || !SignatureLengthValid(*UserSignature)) return false;
  std::string message;
  if (!ValidateBrand(message)) {
    error = message;
    return false;
  }
  return true;
}

// A key for one store is enough.
bool VTSettings::CanSyncMediationKey() const {
  return !MEDKEY_Google.empty() || !MEDKEY_Amazon.empty() || !MEDKEY_Apple.empty();
}

// --- JSON form ---------------------------------------------------------------------------------

VTSettings VTSettings::FromJson(const Json& j) {
  JsonFields::RequireObject(j, "the mediation settings");
  // Reading goes into a local record that starts from the defaults, so a throw part-way leaves the
  // caller with no half-read settings.
  VTSettings s;
  JsonFields::ReadMembers(j, s, kSettingsFields);
  return s;
}

}  // namespace PelkoInteractive::Vantle
