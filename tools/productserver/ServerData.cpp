/*
 * Answers the game's form posts and finds creative files, reading from disk on each call.
 * ParseForm turns a body into fields; Post picks the endpoint, then checks project, signature and
 * platform in that order before Read fetches the file. CreativeList follows a path of its own
 * because its form names several projects. Refusals are plain texts with status 200, while an
 * unknown path gets 404. ServerData keeps just the two folder paths and its methods are const, so
 * there is no cache to refresh.
 */
#include "tools/productserver/ServerData.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/engine/TextUtil.h"

namespace productserver {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes form encoding: "a%2Bb+c" becomes "a+b c", since 2 * 16 + 11 is 43, the code of '+'. A '%'
// without two hex digits after it stays as it is.
std::string Decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Digits only, so an id cannot hold a separator or ".." when ProjectFolder joins it to a path.
// With ten digits at most, std::stoul cannot overflow a 64-bit unsigned long.
bool IsDecimal(std::string_view text) {
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Read uses the platform as a folder name, so only these exact spellings may reach it.
bool IsPlatform(std::string_view p) { return p == "Google" || p == "Apple" || p == "Amazon" || p == "UDP"; }

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Which file answers which form endpoint, and the answer when the file is missing.
struct Endpoint {
  std::string_view path, file, whenMissing;
};
constexpr Endpoint kEndpoints[] = {
    {"/tsk/fetchproject.php", "project.json", "No Data"},
    {"/tsk/fetchadplacements.php", "placements.json", "No Data"},
    {"/vt/fetchMediationData.php", "mediation-keys.json", ""},
    {"/vt/fetchServerAdIds.php", "server-ad-ids.txt", "No Data"},
    {"/pelkoads/scripts/fetchcpproject.php", "promoted.txt", "No Promo Message Synced"},
};

}  // namespace

// Splits before it decodes, so an encoded "%26" stays inside its value. "a=1&&b" gives a with "1"
// and b with an empty value; the empty pair is dropped.
Form ParseForm(std::string_view body) {
  Form form;
  while (!body.empty()) {
    const std::size_t amp = body.find('&');
    const std::string_view pair = body.substr(0, amp);
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      form.emplace_back(Decode(pair.substr(0, eq)), eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1)));
    }
    // Without this break npos + 1 would wrap to 0, nothing would be removed and the loop would not
    // end.
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  return form;
}

std::optional<std::string> Field(const Form& form, std::string_view name) {
  for (const auto& [n, v] : form)
    if (n == name) return v;
  return std::nullopt;
}

ServerData::ServerData(std::filesystem::path data, std::filesystem::path ads)
    : data_(std::move(data)), ads_(std::move(ads)) {}

std::optional<std::filesystem::path> ServerData::ProjectFolder(std::string_view id) const {
  if (!IsDecimal(id)) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path folder = data_ / std::string(id);
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  return folder;
}

bool ServerData::SignatureAccepted(const std::filesystem::path& project, std::string_view signature) const {
  const std::optional<std::string> expected = ReadFile(project / "signature");
  // A missing or empty field never matches, even when the signature file is empty as well. Only
  // the file's text goes through TrimSpace; the client's is compared as sent.
  return expected && !signature.empty() && engine::TrimSpace(*expected) == signature;
}

std::optional<std::string> ServerData::Read(const std::filesystem::path& project, std::string_view platform,
                                            std::string_view file) const {
  // For Apple, Apple/project.json is tried before project.json; an empty one still counts and
  // hides the common file.
  if (auto own = ReadFile(project / std::string(platform) / std::string(file))) return own;
  return ReadFile(project / std::string(file));
}

Answer ServerData::Post(std::string_view path, const Form& form) const {
  if (path == "/pelkoads/scripts/fetchcpadurl.php") return CreativeList(form);
  const auto endpoint =
      std::find_if(std::begin(kEndpoints), std::end(kEndpoints), [&](const Endpoint& e) { return e.path == path; });
  if (endpoint == std::end(kEndpoints)) return {404, "Not Found"};
  const std::optional<std::filesystem::path> project = ProjectFolder(Field(form, "ProjectId").value_or(""));
  if (!project) return {200, "Invalid project id"};
  if (!SignatureAccepted(*project, Field(form, "Signature").value_or(""))) return {200, "Invalid signature"};
  const std::string platform = Field(form, "Platform").value_or("");
  if (!IsPlatform(platform)) return {200, "Invalid platform"};
  if (auto text = Read(*project, platform, endpoint->file)) return {200, std::move(*text)};
  return {200, std::string(endpoint->whenMissing)};
}

// The creative lists of the numbered projects "ProjectId1".."ProjectId<Count>", joined in order.
// The form names no asking project, so the signature must be one that some project accepts.
Answer ServerData::CreativeList(const Form& form) const {
  const std::string signature = Field(form, "Signature").value_or("");
  bool known = false;
  // Every step with an error code: an unreadable entry (a link loop, say) is skipped, not thrown.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(data_, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && SignatureAccepted(it->path(), signature)) known = true;
  if (!known) return {200, "Invalid signature"};
  const std::string platform = Field(form, "Platform").value_or("");
  if (!IsPlatform(platform)) return {200, "Invalid platform"};
  const std::string count = Field(form, "Count").value_or("");
  // IsDecimal goes first because std::stoul throws on text without digits. A Count of 0 passes and
  // ends in "No Data".
  if (!IsDecimal(count) || std::stoul(count) > 1000) return {200, "Invalid count"};

  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (unsigned long i = 1; i <= std::stoul(count); ++i) {
    const auto project = ProjectFolder(Field(form, "ProjectId" + std::to_string(i)).value_or(""));
    if (!project) continue;
    const std::optional<std::string> text = Read(*project, platform, "creatives.json");
    if (!text) continue;
    // With false as last argument a syntax error yields a discarded value instead of a throw, and
    // is_object then turns it down.
    const auto j = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (j.is_object() && j.contains("Data") && j["Data"].is_array())
      for (const auto& element : j["Data"]) list.push_back(element);
  }
  if (list.empty()) return {200, "No Data"};
  return {200, nlohmann::ordered_json{{"Data", list}}.dump()};
}

std::optional<std::filesystem::path> ServerData::Creative(std::string_view relPath) const {
  // A NUL would end the name the system sees early: "a.png\0.txt" would serve a.png.
  if (relPath.empty() || relPath.find('\0') != std::string_view::npos) return std::nullopt;
  const std::filesystem::path rel{std::string(relPath)};
  if (rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel)
    if (part == ".." || part == ".") return std::nullopt;
  std::error_code ec;
  // Both paths are resolved before they are compared; if the ads folder itself were a link, file
  // would not start with the unresolved root.
  const std::filesystem::path root = std::filesystem::canonical(ads_, ec);
  if (ec) return std::nullopt;
  const std::filesystem::path file = std::filesystem::canonical(root / rel, ec);
  if (ec || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  // A symbolic link inside may still point out of the folder.
  const auto [end, _] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  // Comparing whole components tells /srv/ads-old from /srv/ads, which a comparison of characters
  // would take for a prefix.
  if (end != root.end()) return std::nullopt;
  return file;
}

}  // namespace productserver
