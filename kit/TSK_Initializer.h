#pragma once
// TSK_Initializer: the remote configuration. When it starts it copies the kit settings' identity
// into SharedUtils and asks the product server for the project record; once a record is applied
// it asks for the ad placements and the mediation keys side by side. After every key answer that
// arrives (error answers and the empty answer included) it starts the mediation controller;
// it does not when a request fails or the project record is refused. Failures are logged; what
// was in force before a failed step stays. Nothing is kept between launches.
//
// The parsers take the answer's text and throw (the JSON reader's error or JsonReadError) when
// it does not fit; the routine that met the fault ends there.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/SharedTypes.h"
#include "common/TessalyTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace PelkoInteractive::Tessaly {

class TSK_Initializer : public engine::Component {
 public:
  // The server's project record; absent keys take these defaults.
  struct TSKVariables {
    bool TestAds = false;
    bool ShowAds = true;
    bool ShowCrossPromo = false;
    bool EnableLog = false;
    std::int32_t CampaignType = 0;
    std::int32_t CampaignOverride = 0;
  };

  static constexpr std::string_view ProjectPath = "/tsk/fetchproject.php";
  static constexpr std::string_view PlacementsPath = "/tsk/fetchadplacements.php";
  static constexpr std::string_view MediationKeysPath = "/vt/fetchMediationData.php";

  void Start() override;

  engine::Routine FetchProjectData();
  engine::Routine FetchProjectPlacements();
  engine::Routine FetchMediationIDs();

  static TSKVariables ParseProjectRecord(std::string_view answer);
  // The placements in the answer's order; names and types are enumerator names (exact case) or
  // their decimal values.
  static std::vector<AdPlacements> ParsePlacements(std::string_view answer);
  static std::vector<Shared::MediationData> ParseMediationKeys(std::string_view answer);
};

}  // namespace PelkoInteractive::Tessaly
