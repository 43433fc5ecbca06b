#include "monetisation/VTSettings.h"

#include "kit/SettingsResource.h"
#include "kit/TSKSettings.h"
#include "platform/engine/Application.h"

namespace PelkoInteractive::Vantle {

using JsonFields::Read;
using JsonFields::ReadEnum;
using Shared::Platforms;

namespace {

std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

bool SignatureLengthValid(const std::string& s) { return s.size() >= 35 && s.size() <= 55; }

// The raw-id record a row of the mediation server's answer fills, or null to skip it.
AdIds* IdsFor(VTSettings& s, std::string_view platform) {
  if (platform == "Google") return &s.Google_IDs;
  if (platform == "Apple") return &s.Apple_IDs;
  if (platform == "Amazon" || platform == "UDP") return &s.Amazon_IDs;
  return nullptr;
}

std::string* FieldFor(AdIds& ids, std::string_view network) {
  if (network == "ISKey") return &ids.ISKey;
  if (network == "AdmobAppId") return &ids.AdmobAppId;
  if (network == "FBAppId") return &ids.FBAppId;
  if (network == "GAGameKey") return &ids.GAGameKey;
  if (network == "GASecretKey") return &ids.GASecretKey;
  return nullptr;
}

void ReadRecord(const Json& j, std::string_view key, AdMobIDs& out) {
  if (const auto it = j.find(key); it != j.end()) {
    JsonFields::RequireObject(*it, key);
    Read(*it, "AppID", out.AppID);
  }
}

void ReadRecord(const Json& j, std::string_view key, GameAnalyticsIDs& out) {
  if (const auto it = j.find(key); it != j.end()) {
    JsonFields::RequireObject(*it, key);
    Read(*it, "GameKey", out.GameKey);
    Read(*it, "SecretKey", out.SecretKey);
  }
}

void ReadRecord(const Json& j, std::string_view key, AdIds& out) {
  if (const auto it = j.find(key); it != j.end()) {
    JsonFields::RequireObject(*it, key);
    Read(*it, "ISKey", out.ISKey);
    Read(*it, "AdmobAppId", out.AdmobAppId);
    Read(*it, "FBAppId", out.FBAppId);
    Read(*it, "GAGameKey", out.GAGameKey);
    Read(*it, "GASecretKey", out.GASecretKey);
  }
}

void ReadRecord(const Json& j, std::string_view key, BannerData& out) {
  if (const auto it = j.find(key); it != j.end()) out = it->get<BannerData>();
}

}  // namespace

// --- Records ------------------------------------------------------------------------------------

void to_json(Json& j, const BannerData& v) {
  j = Json{{"Platform", v.Platform.empty() ? Json(nullptr) : Json(v.Platform)},
           {"BannerSize", v.BannerSize},
           {"BannerPosition", v.BannerPosition}};
}
void from_json(const Json& j, BannerData& v) {
  JsonFields::RequireObject(j, "a banner record");
  Read(j, "Platform", v.Platform);
  Read(j, "BannerSize", v.BannerSize);
  Read(j, "BannerPosition", v.BannerPosition);
}
void to_json(Json& j, const AdIdData& v) {
  j = Json{{"Platform", v.Platform}, {"Network", v.Network}, {"AdKey", v.AdKey}};
}
void from_json(const Json& j, AdIdData& v) {
  JsonFields::RequireObject(j, "an ad id record");
  Read(j, "Platform", v.Platform);
  Read(j, "Network", v.Network);
  Read(j, "AdKey", v.AdKey);
}

// --- Shared instance and getters ---------------------------------------------------------------

VTSettings& VTSettings::Instance() {
  if (!instance) instance = std::make_unique<VTSettings>(Load());
  return *instance;
}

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
  const BannerSizes size = Instance().BannerSize;
  return IsDefined(size) ? size : BannerSizes::SMART;
}

// --- Server overrides --------------------------------------------------------------------------

void VTSettings::OverrideMediationKeys(const std::vector<Shared::MediationData>& data) {
  VTSettings& s = Instance();
  for (const Shared::MediationData& d : data) {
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
  for (const AdIdData& row : adIdData)
    if (AdIds* ids = IdsFor(s, row.Platform))
      if (std::string* field = FieldFor(*ids, row.Network)) *field = row.AdKey;
  SetMediationIDs();
  SetBannerValues();
}

void VTSettings::SetMediationIDs() {
  VTSettings& s = Instance();
  s.MEDKEY_Google = Trimmed(s.Google_IDs.ISKey);
  s.MEDKEY_Amazon = Trimmed(s.Amazon_IDs.ISKey);
  s.MEDKEY_Apple = Trimmed(s.Apple_IDs.ISKey);
  s.AdmobIDs_Google = AdMobIDs{Trimmed(s.Google_IDs.AdmobAppId)};
  s.AdmobIDs_Amazon = AdMobIDs{Trimmed(s.Amazon_IDs.AdmobAppId)};
  s.AdmobIDs_Apple = AdMobIDs{Trimmed(s.Apple_IDs.AdmobAppId)};
  s.Facebook_AppID = Trimmed(s.Google_IDs.FBAppId);
  s.GameAnalyticsIDs_Google = {Trimmed(s.Google_IDs.GAGameKey), Trimmed(s.Google_IDs.GASecretKey)};
  s.GameAnalyticsIDs_Amazon = {Trimmed(s.Amazon_IDs.GAGameKey), Trimmed(s.Amazon_IDs.GASecretKey)};
  s.GameAnalyticsIDs_Apple = {Trimmed(s.Apple_IDs.GAGameKey), Trimmed(s.Apple_IDs.GASecretKey)};
}

void VTSettings::SetBannerValues() {
  VTSettings& s = Instance();
  const BannerData* record = nullptr;
  switch (s.Platform) {
    case Platforms::Google: record = &s.banner_Google; break;
    case Platforms::Apple: record = &s.banner_Apple; break;
    case Platforms::Amazon: record = &s.banner_Amazon; break;
    case Platforms::UDP: return;
  }
  s.BannerSize = static_cast<BannerSizes>(record->BannerSize);
  s.BannerPosition = static_cast<BannerPositions>(record->BannerPosition);
}

// --- Editor checks -----------------------------------------------------------------------------

bool VTSettings::ValidateSignature(const std::optional<std::string>& signature, std::string& errorMessage) {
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

bool VTSettings::ValidateBrand(std::string& errorMessage) const {
  if (Tessaly::TSKSettings::IsBundleIDValid(Brand, engine::Application::identifier())) {
    errorMessage.clear();
    return true;
  }
  errorMessage = "Please choose corret Brand for this project !";
  return false;
}

bool VTSettings::CanGetIDs() {
  if (!UserSignature || !SignatureLengthValid(*UserSignature)) return false;
  std::string message;
  if (!ValidateBrand(message)) {
    error = message;
    return false;
  }
  return true;
}

bool VTSettings::CanSyncMediationKey() const {
  return !MEDKEY_Google.empty() || !MEDKEY_Amazon.empty() || !MEDKEY_Apple.empty();
}

// --- JSON form ---------------------------------------------------------------------------------

VTSettings VTSettings::FromJson(const Json& j) {
  JsonFields::RequireObject(j, "the mediation settings");
  VTSettings s;
  Read(j, "EnablePlugin", s.EnablePlugin);
  if (const auto it = j.find("UserSignature"); it != j.end() && !it->is_null()) {
    std::string signature;
    Read(j, "UserSignature", signature);
    s.UserSignature = std::move(signature);
  }
  Read(j, "BundleIdentifier", s.BundleIdentifier);
  ReadEnum(j, "Brand", s.Brand);
  ReadEnum(j, "Platform", s.Platform);
  Read(j, "MEDKEY_Google", s.MEDKEY_Google);
  Read(j, "MEDKEY_Amazon", s.MEDKEY_Amazon);
  Read(j, "MEDKEY_Apple", s.MEDKEY_Apple);
  ReadRecord(j, "AdmobIDs_Google", s.AdmobIDs_Google);
  ReadRecord(j, "AdmobIDs_Amazon", s.AdmobIDs_Amazon);
  ReadRecord(j, "AdmobIDs_Apple", s.AdmobIDs_Apple);
  Read(j, "Facebook_AppID", s.Facebook_AppID);
  ReadRecord(j, "GameAnalyticsIDs_Google", s.GameAnalyticsIDs_Google);
  ReadRecord(j, "GameAnalyticsIDs_Amazon", s.GameAnalyticsIDs_Amazon);
  ReadRecord(j, "GameAnalyticsIDs_Apple", s.GameAnalyticsIDs_Apple);
  ReadRecord(j, "Google_IDs", s.Google_IDs);
  ReadRecord(j, "Amazon_IDs", s.Amazon_IDs);
  ReadRecord(j, "Apple_IDs", s.Apple_IDs);
  ReadRecord(j, "banner_Google", s.banner_Google);
  ReadRecord(j, "banner_Apple", s.banner_Apple);
  ReadRecord(j, "banner_Amazon", s.banner_Amazon);
  Read(j, "error", s.error);
  ReadEnum(j, "BannerSize", s.BannerSize);
  ReadEnum(j, "BannerPosition", s.BannerPosition);
  Read(j, "Logs", s.Logs);
  Read(j, "Validation", s.Validation);
  return s;
}

}  // namespace PelkoInteractive::Vantle
