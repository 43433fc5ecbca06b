#pragma once
// The ad service's consent-configuration endpoint, GET /getconfig/pubvendors, so that a developer
// sees the game's whole start-up against this one server. The region it tells is the --region
// option when given, else the first word of <data>/region.txt (read at every request), else "out":
//
//   in       {"is_request_in_eea_or_unknown":true}   the consent dialogue is asked
//   out      {"is_request_in_eea_or_unknown":false}  consent is not required
//   unknown  a body that is no JSON object            the game cannot tell, and asks
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/productserver/Routes.h"
#include "tools/productserver/ServerData.h"

namespace productserver {

inline constexpr const char* kConsentPath = "/getconfig/pubvendors";

// True for the three region words above.
bool IsRegion(std::string_view region);
// The region of data/region.txt; nullopt when the file is absent or holds no region word.
std::optional<std::string> RegionOfFile(const std::filesystem::path& data);
// The endpoint's answer for a region word (anything else answers as "unknown").
Answer ConsentAnswer(std::string_view region);
// Serves the endpoint: region when not empty, else data/region.txt's; bent by faults as the other
// routes are. The parts outlive the server.
void AddConsentRoute(BoundedServer& server, std::string region, std::filesystem::path data, const Faults& faults,
                     Shutdown& shutdown);

}  // namespace productserver
