#include "common/SharedUtils.h"

#include <algorithm>
#include <array>

#include "platform/engine/Debug.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TextUtil.h"

namespace PelkoInteractive::Shared {

namespace {

void WriteLog(std::string_view prefix, std::string_view message) {
  if (!SharedUtils::EnableLogs) return;
  std::string line;
  line.reserve(prefix.size() + message.size());
  line.append(prefix).append(message);
  engine::Debug::Log(line);
}

bool ContainsAny(std::string_view lowered, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (lowered.find(w) != std::string_view::npos) return true;
  return false;
}

}  // namespace

void SharedUtils::ResetToDefaults() {
  ProjectID = -1;
  Signature.clear();
  EnableLogs = false;
  TestAds = false;
  Brand = Brands::Wendrake;
  Platform = Platforms::Google;
  Category = ProjectCategory::Arcade;
  Hosts = StoreHosts{};
}

Orientation SharedUtils::OrientationOf(engine::ScreenOrientation screen) {
  using engine::ScreenOrientation;
  return screen == ScreenOrientation::Portrait || screen == ScreenOrientation::PortraitUpsideDown
             ? Orientation::Portrait
             : Orientation::Landscape;
}

Orientation SharedUtils::GameOrientation() { return OrientationOf(engine::Screen::orientation()); }

bool SharedUtils::GDPRConsent() { return engine::PlayerPrefs::GetInt("ConsentGiven", 0) == 1; }

std::string SharedUtils::GetSavePath() {
  const std::filesystem::path folder = engine::Application::dataPath().parent_path().string() + "/ProjectSettings";
  return (folder / "ProjectMeta.asset").string();
}

std::optional<ProjectMeta> SharedUtils::GetMeta() {
  const std::string path = GetSavePath();
  if (!engine::Files::Exists(path)) return std::nullopt;
  const std::optional<std::string> text = engine::Files::ReadText(path);
  if (!text) throw JsonReadError(path + ": cannot be read");
  ProjectMeta meta;
  from_json(engine::ParseJson(*text), meta);
  return meta;
}

bool SharedUtils::IsSynced(SyncTypes syncType, std::string_view platform, bool isInterstitial) {
  const std::optional<ProjectMeta> meta = GetMeta();
  if (!meta) return false;
  const std::string_view type = EnumName(syncType);
  auto matches = [&](const auto& entry) { return entry.SyncType == type && entry.Platform == platform; };
  if (isInterstitial) {
    if (!meta->AdCompleted) return false;
    return std::any_of(meta->AdCompleted->begin(), meta->AdCompleted->end(), matches);
  }
  return std::any_of(meta->CheckList.begin(), meta->CheckList.end(), matches);
}

std::optional<std::string> SharedUtils::AppStoreURL(Platforms platform, std::string_view appID) {
  const std::string id = engine::PercentEncode(appID);
  switch (platform) {
    case Platforms::Google: return "https://" + Hosts.GooglePlay + "/store/apps/details?id=" + id;
    case Platforms::Apple: return "itms-apps://" + Hosts.AppleAppStore + "/app/id" + id;
    case Platforms::Amazon: return "https://" + Hosts.AmazonAppstore + "/gp/mas/dl/android?p=" + id;
    case Platforms::UDP: break;
  }
  return std::nullopt;
}

void SharedUtils::OpenAppURL(std::string_view appID) {
  if (const auto url = AppStoreURL(Platform, appID)) engine::Application::OpenURL(*url);
}

bool SharedUtils::HasError_TSK(std::string_view query, bool ignore) {
  const std::string lowered = engine::ToLowerAscii(query);
  if (!ignore && lowered.find("failed") != std::string::npos) return true;
  return ContainsAny(lowered, {"sorry", "invalid", "mismatch"});
}

bool SharedUtils::HasError_VT(std::string_view query) {
  return ContainsAny(engine::ToLowerAscii(query), {"failed", "sorry", "invalid", "mismatch"});
}

void SharedUtils::ShowMessage_TSK(std::string_view message) { WriteLog("Tessaly: ", message); }
void SharedUtils::ShowWarning_TSK(std::string_view message) { WriteLog("Tessaly: ", message); }
void SharedUtils::ShowError_TSK(std::string_view message) { WriteLog("Tessaly: ", message); }
void SharedUtils::ShowMessage_VT(std::string_view message) { WriteLog("Strova: ", message); }
void SharedUtils::ShowWarning_VT(std::string_view message) { WriteLog("Strova: ", message); }
void SharedUtils::ShowError_VT(std::string_view message) { WriteLog("Strova: ", message); }

}  // namespace PelkoInteractive::Shared
