#pragma once
// Analytics on the desktop: each event is one JSON line appended to "analytics.jsonl" in the
// persistent data folder, {"time", "session", "kind", ...}: progression events carry "status"
// and "levels" (one or two names), design events "id". Each line goes to the file in one write
// on a file opened for appending, so a killed run loses at most the line being written, and a
// torn last line is closed off before the next session writes. The file is rotated once it
// reaches rotateBytes: it becomes "analytics.1.jsonl", the older ones move up a number, and
// the oldest past keptFiles is deleted; Files() lists them all, oldest first.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdk/Analytics.h"

namespace sdk {

class DesktopAnalytics final : public Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  std::size_t rotateBytes = 4 << 20;
  int keptFiles = 3;  // rotated files kept beside the current one

  // The analytics files of a data folder that exist, oldest first, the current one last.
  static std::vector<std::filesystem::path> Files(const std::filesystem::path& folder);

  void Initialize() override;
  void AddProgressionEvent(ProgressionStatus status, const std::string& level1,
                           const std::string& level2 = {}) override;
  void AddDesignEvent(const std::string& eventId) override;

  bool initialized() const { return !session_.empty(); }
  const std::string& session() const { return session_; }
  // The file the events go to (in the data folder of the session's start).
  const std::filesystem::path& file() const { return file_; }

 private:
  std::string session_;
  std::filesystem::path file_;
  bool writeFailedLogged_ = false;
  void Append(std::string line);
  void Rotate();
};

class DesktopAttribution final : public Attribution {
 public:
  void Connect(const std::string& apiKey) override;
  int connections() const { return connections_; }
  // Whether the last connection had a non-empty key (the key itself is not kept).
  bool lastHadKey() const { return lastHadKey_; }

 private:
  int connections_ = 0;
  bool lastHadKey_ = false;
};

DesktopAnalytics* DesktopAnalyticsSdk();
DesktopAttribution* DesktopAttributionSdk();

}  // namespace sdk
