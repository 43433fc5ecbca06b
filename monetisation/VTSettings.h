#pragma once
// VTSettings: the mediation wrapper's settings record, read from the resources folder at
// "PelkoInteractive/Vantle/VTSettings" (a JSON object holding the fields by name) on first use
// of Instance(), with the kit settings' fallbacks (missing: defaults; malformed: defaults and a
// warning naming the file). Two server answers overwrite its keys at run time, in memory only:
// the remote configuration's mediation keys (OverrideMediationKeys) and the mediation server's
// ids and banner settings (SetMediationDataFromServer). Main thread only.
//
// Sections: records of the server's answers; fields; shared instance and getters; server
// overrides; editor checks; JSON form.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/JsonFields.h"
#include "common/SharedTypes.h"

namespace PelkoInteractive::Vantle {

enum class BannerSizes : std::int32_t { LARGE = 1, RECTANGLE = 2, BANNER = 3, SMART = 4 };
// The mediation SDK's banner positions.
enum class BannerPositions : std::int32_t { TOP = 1, BOTTOM = 2 };

// --- Records of the mediation server's answer (field names are the JSON keys) ----------------
struct BannerData {
  std::string Platform;             // "Google", "Apple" or "Amazon"; empty (JSON null) in a new record
  std::int32_t BannerSize = 0;      // a BannerSizes value
  std::int32_t BannerPosition = 0;  // 1 top, 2 bottom
  bool operator==(const BannerData&) const = default;
};

struct AdIdData {
  std::string Platform;  // "Google", "Apple", "Amazon" or "UDP"
  std::string Network;   // "ISKey", "AdmobAppId", "FBAppId", "GAGameKey" or "GASecretKey"
  std::string AdKey;
  bool operator==(const AdIdData&) const = default;
};

struct AdIds {
  std::string ISKey;  // the mediation SDK's app key
  std::string AdmobAppId, FBAppId, GAGameKey, GASecretKey;
  bool operator==(const AdIds&) const = default;
};

struct AdMobIDs {
  std::string AppID;
  bool operator==(const AdMobIDs&) const = default;
};

struct GameAnalyticsIDs {
  std::string GameKey, SecretKey;
  bool operator==(const GameAnalyticsIDs&) const = default;
};

// Reading keeps the defaults of missing members; a member of the wrong type throws JsonReadError.
void to_json(Json& j, const BannerData& v);
void from_json(const Json& j, BannerData& v);
void to_json(Json& j, const AdIdData& v);
void from_json(const Json& j, AdIdData& v);

class VTSettings {
 public:
  static constexpr std::string_view ResourcePath = "PelkoInteractive/Vantle/VTSettings";

  // --- Fields ---------------------------------------------------------------------------------
  bool EnablePlugin = false;                 // authoring switch; not read at run time
  std::optional<std::string> UserSignature;  // sent to the mediation server as "Signature"
  std::string BundleIdentifier;              // authoring information
  Shared::Brands Brand = Shared::Brands::Pondera;
  Shared::Platforms Platform = Shared::Platforms::Google;
  std::string MEDKEY_Google, MEDKEY_Amazon, MEDKEY_Apple;
  AdMobIDs AdmobIDs_Google, AdmobIDs_Amazon, AdmobIDs_Apple;
  std::string Facebook_AppID;
  GameAnalyticsIDs GameAnalyticsIDs_Google, GameAnalyticsIDs_Amazon, GameAnalyticsIDs_Apple;
  AdIds Google_IDs, Amazon_IDs, Apple_IDs;                // as last received from the mediation server
  BannerData banner_Google, banner_Apple, banner_Amazon;  // as last received
  std::string error;                                      // last authoring-time validation message
  BannerSizes BannerSize = BannerSizes::SMART;            // may hold an undeclared value from the server
  BannerPositions BannerPosition = BannerPositions::BOTTOM;
  bool Logs = false;        // offered to the wrapper's users; the game logs by SharedUtils::EnableLogs
  bool Validation = false;  // ask the mediation SDK to check its integration at start-up

  // --- Shared instance and getters ------------------------------------------------------------
  static VTSettings& Instance();
  // Forgets the shared instance; the next Instance() loads the resource again (tests).
  static void ResetInstance();
  static VTSettings Load(std::string_view resourcePath = ResourcePath);

  static std::string GetSignature() { return Instance().UserSignature.value_or(""); }
  static Shared::Brands GetBrand() { return Instance().Brand; }
  static Shared::Platforms GetPlatform() { return Instance().Platform; }
  static std::string GetMediationKey_Google() { return Instance().MEDKEY_Google; }
  static std::string GetMediationKey_Apple() { return Instance().MEDKEY_Apple; }
  // Google's id for Google and Amazon, Apple's for Apple, "" for UDP.
  static std::string GetAdmobAppID();
  static std::string GetFacebookKey() { return Instance().Facebook_AppID; }
  static bool GetLogs() { return Instance().Logs; }
  static bool GetValidation() { return Instance().Validation; }
  // The size to ask the SDK for: a declared size as it is, anything else SMART.
  static BannerSizes GetBannerSize();
  static BannerPositions GetBannerPosition() { return Instance().BannerPosition; }
  static void SetBrand(Shared::Brands brand) { Instance().Brand = brand; }
  static void SetPlatform(Shared::Platforms platform) { Instance().Platform = platform; }

  // --- Server overrides (in memory only) ------------------------------------------------------
  // Each element's MediationKey becomes the app key of the store its Platform names exactly
  // ("Google", "Amazon", "Apple"); other elements are ignored; a later one for a store wins.
  static void OverrideMediationKeys(const std::vector<Shared::MediationData>& data);
  // Replaces the stored banner records and raw ids with the answer's (a store missing from it
  // ends with empty keys), then SetMediationIDs() and SetBannerValues().
  static void SetMediationDataFromServer(const std::vector<BannerData>& bannerData,
                                         const std::vector<AdIdData>& adIdData);
  // Keys and ids per store from the raw ids, each trimmed of surrounding white space.
  static void SetMediationIDs();
  // BannerSize and BannerPosition from the current Platform's banner record (UDP: unchanged).
  static void SetBannerValues();

  // --- Editor checks (not run by the game) ----------------------------------------------------
  // Absent: "Please provide your user signature !"; outside 35 to 55 characters, empty
  // included: "Please provide a valid user signature !".
  static bool ValidateSignature(const std::optional<std::string>& signature, std::string& errorMessage);
  // The application identifier must be non-empty and contain the brand's name in lower case.
  bool ValidateBrand(std::string& errorMessage) const;
  // Signature present and valid, and the brand valid; a failing brand stores its message in error.
  bool CanGetIDs();
  bool CanSyncMediationKey() const;

  // --- JSON form ------------------------------------------------------------------------------
  // Fields by name; missing members keep their defaults. Throws JsonReadError on a member of the
  // wrong type or an undeclared enumeration value.
  static VTSettings FromJson(const Json& json);

 private:
  static inline std::unique_ptr<VTSettings> instance;
};

}  // namespace PelkoInteractive::Vantle

namespace PelkoInteractive {
template <> struct EnumTable<Vantle::BannerSizes> {
  using B = Vantle::BannerSizes;
  static constexpr std::pair<B, std::string_view> entries[] = {
      {B::LARGE, "LARGE"}, {B::RECTANGLE, "RECTANGLE"}, {B::BANNER, "BANNER"}, {B::SMART, "SMART"}};
};
template <> struct EnumTable<Vantle::BannerPositions> {
  static constexpr std::pair<Vantle::BannerPositions, std::string_view> entries[] = {
      {Vantle::BannerPositions::TOP, "TOP"}, {Vantle::BannerPositions::BOTTOM, "BOTTOM"}};
};
}  // namespace PelkoInteractive
