#pragma once
// The house-ads catalogue as the product server sends it: its records, and the readers of its
// two list answers. The readers take the answer's bytes and never throw, so any text a server
// sends ends in a result or a stated problem.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/JsonFields.h"

namespace PelkoInteractive::PelkoAds {

// One promoted project.
struct CrossPromoId {
  std::int32_t Project = 0;
};

// One promo line of one project.
struct PromoText {
  std::int32_t Project = 0;
  std::string PromoMessage;
};

// A promoted project with its promo lines, in server order.
struct CrossPromoData {
  std::int32_t Project = 0;
  std::vector<std::string> PromoMessage;
  explicit CrossPromoData(std::int32_t project) : Project(project) {}
};

// One creative of a promoted game.
struct CrossPromoURL {
  std::string Name;          // the game's display name
  std::int32_t Project = 0;  // its project id
  std::int32_t AdType = 0;   // an AdTypes value
  std::string FileLink;      // "<project>/<file>": under the server's ads folder and the data folder
  std::string DownloadLink;  // opened on a tap (the game's store page)
};

void from_json(const Json& j, CrossPromoId& v);
void from_json(const Json& j, PromoText& v);
void from_json(const Json& j, CrossPromoURL& v);

// The answer to the project request.
struct ProjectAnswer {
  enum class Kind {
    Catalogue,        // projects (with their texts) follow
    ServerError,      // the server refused: an error word
    NoPromoMessages,  // "No Promo Message Synced"
    Unreadable,       // the project line does not parse (problem says why)
  };
  Kind kind = Kind::Unreadable;
  std::vector<CrossPromoData> projects;
  // A problem that did not stop the catalogue (a missing or unreadable text line), or why the
  // answer is Unreadable.
  std::string problem;
};

// Line 1: {"Data": [{"Id": 12}, ...]} (its "Id" read as "Project"); line 2: the promo texts.
// Texts of projects not on line 1 are dropped; a missing or unreadable line 2 leaves every
// project without texts.
ProjectAnswer ReadProjectAnswer(std::string_view body);

// The creative list {"Data": [CrossPromoURL, ...]}; nullopt, with *problem, when it does not parse.
std::optional<std::vector<CrossPromoURL>> ReadCreativeList(std::string_view body, std::string* problem);

// Whether entries hold an icon (1) and an interstitial (2) of project. Otherwise *warning (when
// given) is "Icon Ad" if the icon is missing, then "Interstitial Ad" if the interstitial is,
// then " Hasn't Been Synced".
bool HasIconAndInterstitial(std::int32_t project, std::span<const CrossPromoURL> entries, std::string* warning);

// Whether link stays inside the folder of project: relative, made of parts separated by '/',
// the first of which is the project id in decimal, none empty, "." or "..", and no backslash.
bool IsSafeFileLink(std::int32_t project, std::string_view link);

// The number a folder name stands for when the whole name is a decimal integer ("17", "-3").
std::optional<std::int32_t> FolderNumber(std::string_view name);

// link with every byte outside the unreserved characters and '/' percent-encoded, for a URL path.
std::string EscapePath(std::string_view link);

}  // namespace PelkoInteractive::PelkoAds
