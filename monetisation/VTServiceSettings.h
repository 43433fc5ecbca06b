#pragma once
// Addresses and keys of the services around the mediation wrapper, read once from the resource
// "PelkoInteractive/Vantle/VTServices": the ad service's consent-configuration endpoint (the
// program's --consent-url overrides it; empty: none, so region detection takes its error path),
// each brand's privacy-policy page, and the install-attribution SDK's API key. A missing or bad
// file leaves the defaults, with a warning for a bad one.
#include <string>

#include "common/SharedTypes.h"

namespace PelkoInteractive::Vantle {

struct VTServiceSettings {
  static constexpr const char* kResourcePath = "PelkoInteractive/Vantle/VTServices";

  std::string ConsentURL;  // base address; "/getconfig/pubvendors" is appended
  std::string PrivacyPolicy_Pondera = "https://www.pondera.games/privacy-policy";
  std::string PrivacyPolicy_Calvix = "https://www.calvix.games/privacy-policy";
  std::string PrivacyPolicy_Orlume = "https://www.orlume.games/privacy-policy";
  std::string PrivacyPolicy_Wendrake = "https://www.wendrake.games/privacy-policy";
  // A secret of the studio's attribution account: never logged or traced.
  std::string AttributionApiKey = "QW8RMZPL2KHD5TNV7GXC3BJF6YSA9UEH";

  static const VTServiceSettings& Instance();
  // Forgets the loaded record (tests; a changed resources folder).
  static void ResetInstance();
  // The record at path over the defaults, with --consent-url applied.
  static VTServiceSettings Load(const char* path = kResourcePath);

  const std::string& PrivacyPolicyURL(Shared::Brands brand) const;
};

}  // namespace PelkoInteractive::Vantle
