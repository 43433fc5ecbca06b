#pragma once
// The product server's answers, read from a data folder that a developer can read and edit:
//
//   <data>/<project id>/signature            the developer signature this project accepts
//   <data>/<project id>/project.json         project record            (/tsk/fetchproject.php)
//   <data>/<project id>/placements.json      ad placements             (/tsk/fetchadplacements.php)
//   <data>/<project id>/mediation-keys.json  mediation keys; empty: none (/vt/fetchMediationData.php)
//   <data>/<project id>/server-ad-ids.txt    two lines: banners, ids   (/vt/fetchServerAdIds.php)
//   <data>/<project id>/promoted.txt         two lines: ids, texts     (/pelkoads/scripts/fetchcpproject.php)
//   <data>/<project id>/creatives.json       its creative list         (/pelkoads/scripts/fetchcpadurl.php)
//   <ads>/<project id>/<file>                creative files            (GET /pelkoads/ads/...)
//
// A file under <data>/<project id>/<Platform>/ answers for that store only, before the common
// one. Files are read at every request, so edits take effect at once.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace productserver {

using Form = std::vector<std::pair<std::string, std::string>>;

// Decodes an "application/x-www-form-urlencoded" body, keeping the fields' order.
Form ParseForm(std::string_view body);
// The value of the first field named name, or nullopt.
std::optional<std::string> Field(const Form& form, std::string_view name);

struct Answer {
  int status = 200;
  std::string body;
};

class ServerData {
 public:
  ServerData(std::filesystem::path data, std::filesystem::path ads);

  // The answer to a POST of form to path (one of the endpoint paths above).
  Answer Post(std::string_view path, const Form& form) const;
  // The creative at relPath under the ads folder; nullopt when it is missing or lies outside it.
  std::optional<std::filesystem::path> Creative(std::string_view relPath) const;

 private:
  std::filesystem::path data_, ads_;

  // The project folder when id is a project id with a folder here.
  std::optional<std::filesystem::path> ProjectFolder(std::string_view id) const;
  bool SignatureAccepted(const std::filesystem::path& project, std::string_view signature) const;
  std::optional<std::string> Read(const std::filesystem::path& project, std::string_view platform,
                                  std::string_view file) const;
  Answer CreativeList(const Form& form) const;
};

}  // namespace productserver
