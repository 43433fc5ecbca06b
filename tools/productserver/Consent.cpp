/*
 * Answers the consent endpoint with a fixed body per region word, chosen from the option or,
 * failing that, from a file read anew for each request.
 */
#include "tools/productserver/Consent.h"

#include <fstream>

namespace productserver {

bool IsRegion(std::string_view region) { return region == "in" || region == "out" || region == "unknown"; }

std::optional<std::string> RegionOfFile(const std::filesystem::path& data) {
  std::ifstream in(data / "region.txt");
  std::string word;
  if (!(in >> word) || !IsRegion(word)) return std::nullopt;
  return word;
}

Answer ConsentAnswer(std::string_view region) {
  if (region == "in") return {200, R"({"is_request_in_eea_or_unknown":true})"};
  if (region == "out") return {200, R"({"is_request_in_eea_or_unknown":false})"};
  return {200, "region unknown"};
}

void AddConsentRoute(BoundedServer& server, std::string region, std::filesystem::path data, const Faults& faults,
                     Shutdown& shutdown) {
  server.Get(kConsentPath, [&faults, &shutdown, region = std::move(region), data = std::move(data)](
                               const httplib::Request& req, httplib::Response& res) {
    // A misspelt word in the file counts like a missing file and gives "out", not "unknown"; an
    // edit to the file has no effect while region is set.
    const std::string told = region.empty() ? RegionOfFile(data).value_or("out") : region;
    Respond(res, ConsentAnswer(told), faults.For(req.path), shutdown, "application/json");
  });
}

}  // namespace productserver
