/*
 * Builds the service settings record on first request and hands out the same object until it is
 * reset. Loading works in layers, the later one winning: the defaults, then the resource's
 * members, then the launch option's consent address. An exception while the members are read ends
 * in a warning and does not reach the caller.
 */
#include "monetisation/VTServiceSettings.h"

#include <memory>

#include "common/JsonFields.h"
#include "platform/engine/Debug.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/Resources.h"

namespace PelkoInteractive::Vantle {

namespace {
std::unique_ptr<VTServiceSettings>& Slot() {
  static std::unique_ptr<VTServiceSettings> instance;
  return instance;
}
}  // namespace

const VTServiceSettings& VTServiceSettings::Instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<VTServiceSettings>(Load());
  return *slot;
}

// References handed out by Instance() dangle after this call, and the next Instance() loads
// afresh.
void VTServiceSettings::ResetInstance() { Slot().reset(); }

VTServiceSettings VTServiceSettings::Load(const char* path) {
  VTServiceSettings s;
  std::string error;
  if (const auto json = engine::Resources::LoadJson(path, &error)) {
    try {
      using JsonFields::Member;
      using V = VTServiceSettings;
      static constexpr auto kFields = JsonFields::Table(Member("ConsentURL", &V::ConsentURL),
                                                        Member("PrivacyPolicy_Pondera", &V::PrivacyPolicy_Pondera),
                                                        Member("PrivacyPolicy_Calvix", &V::PrivacyPolicy_Calvix),
                                                        Member("PrivacyPolicy_Orlume", &V::PrivacyPolicy_Orlume),
                                                        Member("PrivacyPolicy_Wendrake", &V::PrivacyPolicy_Wendrake),
                                                        Member("AttributionApiKey", &V::AttributionApiKey));
      JsonFields::ReadAll(*json, "VTServices", s, kFields);
    } catch (const std::exception& e) {
      engine::Debug::LogWarning(std::string("Mediation service settings not loaded, using the defaults: ") + e.what());
    }
  } else if (!error.empty()) {
    engine::Debug::LogWarning("Mediation service settings not loaded, using the defaults: " + error);
  }
  // Applied last, outside the branches above, so the option also holds when the file is missing or
  // bad. An empty option leaves the address as it was.
  if (const std::string& url = engine::LaunchOptions::Current().consentUrl; !url.empty()) s.ConsentURL = url;
  return s;
}

const std::string& VTServiceSettings::PrivacyPolicyURL(Shared::Brands brand) const {
  switch (brand) {
    case Shared::Brands::Pondera: return PrivacyPolicy_Pondera;
    case Shared::Brands::Calvix: return PrivacyPolicy_Calvix;
    case Shared::Brands::Orlume: return PrivacyPolicy_Orlume;
    case Shared::Brands::Wendrake: break;
  }
  // Wendrake breaks out of the switch to here, and a value outside the enumeration ends here too,
  // so there is a string to refer to in either case.
  return PrivacyPolicy_Wendrake;
}

}  // namespace PelkoInteractive::Vantle
