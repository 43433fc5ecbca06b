#pragma once
// SharedUtils: the static hub that the kit, the mediation wrapper and the house ads share. It
// holds the running project's identity and switches (defaults below, overwritten from the kit
// settings by TSKSettings::OverrideSharedData), writes the two log families, judges server
// answers, tells the screen orientation and opens store pages. Everything is static and usable
// from the first moment of the program; main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/SharedTypes.h"
#include "platform/engine/Application.h"

namespace PelkoInteractive::Shared {

// Hosts of the store pages; the scheme, paths and query keys are fixed in the code that builds
// the addresses. Configuration (the kit settings file may carry its own), never read from a
// server.
struct StoreHosts {
  std::string GooglePlay = "play.google.com";     // https app-details page
  std::string AppleAppStore = "apps.apple.com";   // opened through the itms-apps scheme
  std::string AppleWeb = "itunes.apple.com";      // https page on which a player rates the game
  std::string AmazonAppstore = "www.amazon.com";  // https Appstore for Android link
  bool operator==(const StoreHosts&) const = default;
};

class SharedUtils {
 public:
  enum class SyncTypes : std::int32_t {
    Project = 0,
    Icon = 1,
    Interstitial = 2,
    Placements = 3,
    IdFetch = 4,
    NetworkData = 5,
    Video = 6,
    CPId = 7
  };

  // --- Identity and switches (written only by TSKSettings::OverrideSharedData) ------------
  static inline std::int32_t ProjectID = -1;
  static inline std::string Signature;
  static inline bool EnableLogs = false;  // master switch of the six log operations
  static inline bool TestAds = false;
  static inline Brands Brand = Brands::Wendrake;
  static inline Platforms Platform = Platforms::Google;  // never UDP once overridden
  static inline ProjectCategory Category = ProjectCategory::Arcade;
  static inline StoreHosts Hosts;

  // Puts every static field back to its default (tests; a fresh start within one process).
  static void ResetToDefaults();

  static std::int32_t GetProjectId() { return ProjectID; }
  static Platforms GetCurrentPlatform() { return Platform; }

  // Portrait for a portrait or upside-down portrait screen, Landscape for anything else.
  static Orientation GameOrientation();
  static Orientation OrientationOf(engine::ScreenOrientation screen);

  // True exactly when the stored preference "ConsentGiven" (0 when absent) is 1.
  static bool GDPRConsent();

  // <parent of the data folder>/ProjectSettings/ProjectMeta.asset
  static std::string GetSavePath();
  // The project-meta record when its file exists, else nullopt. Throws (the JSON reader's error,
  // or JsonReadError) when the file is not a valid record: the caller's step is abandoned.
  static std::optional<ProjectMeta> GetMeta();
  // Whether the meta record holds an entry for syncType and platform (ordinal comparison), in
  // AdCompleted when isInterstitial, else in CheckList. The entry's own IsSynced is not read.
  static bool IsSynced(SyncTypes syncType, std::string_view platform, bool isInterstitial);

  // Opens the store page of appID for the current Platform (nothing for UDP).
  static void OpenAppURL(std::string_view appID);
  // The address OpenAppURL opens for platform, or nullopt for UDP. appID is percent-encoded
  // outside the unreserved characters, so an id from a server cannot reshape the address.
  static std::optional<std::string> AppStoreURL(Platforms platform, std::string_view appID);

  // Server-answer tests: true when the lower-cased answer contains "failed" (HasError_TSK only
  // when ignore is false), "sorry", "invalid" or "mismatch".
  static bool HasError_TSK(std::string_view query, bool ignore);
  static bool HasError_VT(std::string_view query);

  // One line "Tessaly: "/"Strova: " + message at the platform log's information level, only
  // while EnableLogs is set. Warning and Error differ from Message in name only.
  static void ShowMessage_TSK(std::string_view message);
  static void ShowWarning_TSK(std::string_view message);
  static void ShowError_TSK(std::string_view message);
  static void ShowMessage_VT(std::string_view message);
  static void ShowWarning_VT(std::string_view message);
  static void ShowError_VT(std::string_view message);
};

}  // namespace PelkoInteractive::Shared

namespace PelkoInteractive {
template <> struct EnumTable<Shared::SharedUtils::SyncTypes> {
  using T = Shared::SharedUtils::SyncTypes;
  static constexpr std::pair<T, std::string_view> entries[] = {
      {T::Project, "Project"},       {T::Icon, "Icon"},       {T::Interstitial, "Interstitial"},
      {T::Placements, "Placements"}, {T::IdFetch, "IdFetch"}, {T::NetworkData, "NetworkData"},
      {T::Video, "Video"},           {T::CPId, "CPId"}};
};
}  // namespace PelkoInteractive
