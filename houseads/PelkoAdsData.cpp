/*
 * Turns the product server's text answers into catalogue records and holds the rules for which
 * projects, links and folder names are accepted. The sync passes its first answer to
 * ReadProjectAnswer and its second to ReadCreativeList, then applies the checks to the resulting
 * entries. Parse errors do not leave as exceptions: they come back as a kind, an empty optional or
 * a problem text. Nothing is kept between calls.
 */
#include "houseads/PelkoAdsData.h"

#include <charconv>

#include "common/JsonHelper.h"
#include "common/SharedUtils.h"
#include "platform/engine/TextUtil.h"

namespace PelkoInteractive::PelkoAds {

namespace {
using JsonFields::Member;
// The tables pair a JSON key with the member it fills. The project line arrives with another id
// key, which ReadProjectAnswer renames first.
constexpr auto kIdFields = JsonFields::Table(Member("Project", &CrossPromoId::Project));
constexpr auto kTextFields =
    JsonFields::Table(Member("Project", &PromoText::Project), Member("PromoMessage", &PromoText::PromoMessage));
constexpr auto kUrlFields =
    JsonFields::Table(Member("Name", &CrossPromoURL::Name), Member("Project", &CrossPromoURL::Project),
                      Member("AdType", &CrossPromoURL::AdType), Member("FileLink", &CrossPromoURL::FileLink),
                      Member("DownloadLink", &CrossPromoURL::DownloadLink));
}  // namespace

void from_json(const Json& j, CrossPromoId& v) { JsonFields::ReadAll(j, "CrossPromoId", v, kIdFields); }
void from_json(const Json& j, PromoText& v) { JsonFields::ReadAll(j, "PromoText", v, kTextFields); }
void from_json(const Json& j, CrossPromoURL& v) { JsonFields::ReadAll(j, "CrossPromoURL", v, kUrlFields); }

namespace {

// problem may be null; it is written only on failure.
template <class T> std::optional<std::vector<T>> ReadList(std::string_view text, std::string* problem) {
  try {
    return JsonHelper::FromJson<T>(text);
  } catch (const std::exception& e) {
    if (problem) *problem = e.what();
    return std::nullopt;
  }
}

// The search resumes behind the inserted text, so a replacement containing the search text cannot
// loop. In [{"Id":5}] the match at 3 becomes "Project" and the search goes on at 10. from must not
// be empty.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

ProjectAnswer ReadProjectAnswer(std::string_view body) {
  ProjectAnswer answer;
  if (Shared::SharedUtils::HasError_VT(body)) {
    answer.kind = ProjectAnswer::Kind::ServerError;
    return answer;
  }
  const std::size_t feed = body.find('\n');
  std::string first(body.substr(0, feed));
  // Without a line feed, feed + 1 would wrap round to 0 and deliver the first line again as the
  // second.
  const std::string_view second = feed == std::string_view::npos ? std::string_view() : body.substr(feed + 1);
  // The server names the id key "Id"; the record reads it as "Project".
  if (first.find("Id") != std::string::npos) ReplaceAll(first, "Id", "Project");
  if (body.find("No Promo Message Synced") != std::string_view::npos) {
    answer.kind = ProjectAnswer::Kind::NoPromoMessages;
    return answer;
  }
  const auto ids = ReadList<CrossPromoId>(first, &answer.problem);
  if (!ids) {
    answer.problem = "the project line does not parse: " + answer.problem;
    return answer;
  }
  std::vector<PromoText> texts;
  const std::size_t secondEnd = second.find('\n');
  const std::string_view textLine = second.substr(0, secondEnd);
  // A missing, blank or garbled text line is only noted in problem; the projects are still
  // delivered, with no texts.
  if (textLine.find_first_not_of(" \t\r") == std::string_view::npos) {
    answer.problem = "the answer has no promo text line";
  } else if (auto read = ReadList<PromoText>(textLine, &answer.problem)) {
    texts = std::move(*read);
  } else {
    answer.problem = "the promo text line does not parse: " + answer.problem;
  }
  answer.kind = ProjectAnswer::Kind::Catalogue;
  // Keeps the order of the ids. Ids 4 and 9 with texts (9, a), (4, b), (9, c) give 4: b and 9: a,
  // c; texts of unlisted projects are dropped.
  for (const CrossPromoId& id : *ids) {
    CrossPromoData& data = answer.projects.emplace_back(id.Project);
    for (const PromoText& t : texts)
      if (t.Project == id.Project) data.PromoMessage.push_back(t.PromoMessage);
  }
  return answer;
}

std::optional<std::vector<CrossPromoURL>> ReadCreativeList(std::string_view body, std::string* problem) {
  return ReadList<CrossPromoURL>(body, problem);
}

bool HasIconAndInterstitial(std::int32_t project, std::span<const CrossPromoURL> entries, std::string* warning) {
  bool icon = false, interstitial = false;
  for (const CrossPromoURL& e : entries) {
    if (e.Project != project) continue;
    icon = icon || e.AdType == static_cast<std::int32_t>(Shared::AdTypes::ICON);
    interstitial = interstitial || e.AdType == static_cast<std::int32_t>(Shared::AdTypes::INTERSTITIAL);
  }
  if (icon && interstitial) return true;
  if (warning)
    *warning = std::string(icon ? "" : "Icon Ad") + (interstitial ? "" : "Interstitial Ad") + " Hasn't Been Synced";
  return false;
}

// Accepts only a relative path inside the project's own folder. For project 12, "12/icon.png"
// passes; "12", "12/", "012/a.png" and "12/../9/a.png" do not.
bool IsSafeFileLink(std::int32_t project, std::string_view link) {
  if (link.empty() || link.front() == '/' || link.find('\\') != std::string_view::npos ||
      link.find('\0') != std::string_view::npos)
    return false;
  const std::string folder = std::to_string(project);
  std::size_t start = 0;
  for (int part = 0;; ++part) {
    const std::size_t slash = link.find('/', start);
    const std::string_view piece = link.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (piece.empty() || piece == "." || piece == "..") return false;
    if (part == 0 && piece != folder) return false;
    if (slash == std::string_view::npos) return part > 0;  // a file inside the folder, not the folder
    start = slash + 1;
  }
}

std::optional<std::int32_t> FolderNumber(std::string_view name) {
  std::int32_t n = 0;
  if (name.empty() || name.front() == '+') return std::nullopt;
  // The whole name must be a number that fits: "12" gives 12, while "12a" and "99999999999" give
  // nothing.
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return n;
}

std::string EscapePath(std::string_view link) { return engine::PercentEncode(link, "/"); }

}  // namespace PelkoInteractive::PelkoAds
