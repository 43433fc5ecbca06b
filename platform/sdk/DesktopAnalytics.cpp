/*
 * Turns analytics calls into JSON lines on disk and attribution calls into counters and trace
 * entries, and holds the process-wide current instance of each. Initialize must come first: it
 * picks the session id and file path that later events use, and a non-empty session id is what
 * marks the object as initialized. Both event methods trace the call, build one object and hand
 * its text to Append, which rotates a full file before writing. File failures end in a single
 * logged warning and never reach the caller.
 */
#include "platform/sdk/DesktopAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Files.h"
#include "platform/sdk/CurrentSdk.h"
#include "platform/sdk/SdkTrace.h"

namespace sdk {

namespace {

// The milliseconds are the remainder of the time since the epoch, so 1234567 ms ends in ".567Z";
// the zero padding keeps the width fixed.
std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char date[32];
  const std::size_t length = std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  char millis[8];
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(ms));
  return std::string(date, length) + millis;
}

// Four random 32-bit values give eight hex digits each, 32 in all, lowest digit first: 0x12345678
// becomes "87654321". The result is never empty, which initialized() relies on.
std::string NewSessionId() {
  std::random_device device;
  std::string id;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t r = device();
    for (int k = 0; k < 8; ++k) id.push_back(kHex[(r >> (k * 4)) & 15]);
  }
  return id;
}

// True when the file exists, is not empty and its last byte is not a line feed (a run was
// killed inside a write).
bool EndsMidLine(const std::filesystem::path& path) {
  if (!engine::Files::RegularFileSize(path)) return false;
  // O_NONBLOCK keeps the open from hanging if the path has become a pipe since the size check.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char last = '\n';
  const off_t size = ::lseek(fd, 0, SEEK_END);
  // An empty file or a failed read counts as not torn, so no stray line feed is added.
  const bool torn = size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
  ::close(fd);
  return torn;
}

}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  // Reached only by a value outside the enumerators.
  return "Start";
}

void DesktopAnalytics::Initialize() {
  TraceCall("analytics", "Initialize");
  // A repeated call is traced but keeps the running session and its file.
  if (initialized()) return;
  session_ = NewSessionId();
  file_ = engine::Application::persistentDataPath() / kFileName;
  engine::Files::CreateDirectories(file_.parent_path());
  if (EndsMidLine(file_)) Append("");  // closes the torn line; the next lines stay whole
}

void DesktopAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& level1,
                                           const std::string& level2) {
  // Built as an array even for one level, so readers of "levels" see the same shape for both path
  // lengths.
  engine::Trace::Fields levels = engine::Trace::Fields::array({level1});
  if (!level2.empty()) levels.push_back(level2);
  TraceCall("analytics", "AddProgressionEvent", {{"status", ProgressionStatusName(status)}, {"levels", levels}});
  if (!initialized()) {
    engine::Debug::LogWarning("Analytics: an event before Initialize is dropped");
    return;
  }
  engine::Trace::Fields line = {{"time", UtcNow()},
                                {"session", session_},
                                {"kind", "progression"},
                                {"status", ProgressionStatusName(status)},
                                {"levels", levels}};
  Append(line.dump());
}

void DesktopAnalytics::AddDesignEvent(const std::string& eventId) {
  TraceCall("analytics", "AddDesignEvent", {{"id", eventId}});
  if (!initialized()) {
    engine::Debug::LogWarning("Analytics: an event before Initialize is dropped");
    return;
  }
  engine::Trace::Fields line = {{"time", UtcNow()}, {"session", session_}, {"kind", "design"}, {"id", eventId}};
  Append(line.dump());
}

namespace {
std::filesystem::path RotatedFile(const std::filesystem::path& folder, int n) {
  return folder / ("analytics." + std::to_string(n) + ".jsonl");
}
}  // namespace

// Higher numbers are older, so counting down and adding the current file last gives oldest first.
std::vector<std::filesystem::path> DesktopAnalytics::Files(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // Numbers past the ones kept now may be left from a run that kept more.
  for (int n = 99; n >= 1; --n)
    if (std::filesystem::exists(RotatedFile(folder, n), ec)) files.push_back(RotatedFile(folder, n));
  if (std::filesystem::exists(folder / kFileName, ec)) files.push_back(folder / kFileName);
  return files;
}

// With keptFiles at 3, file 3 is removed, 2 becomes 3, 1 becomes 2 and the current file becomes 1.
// Moving the highest number first matters: the other way round, each rename would overwrite the
// next older file. Gaps in the numbering only set ec, which is ignored.
void DesktopAnalytics::Rotate() {
  const std::filesystem::path folder = file_.parent_path();
  std::error_code ec;
  std::filesystem::remove(RotatedFile(folder, keptFiles), ec);
  for (int n = keptFiles - 1; n >= 1; --n)
    std::filesystem::rename(RotatedFile(folder, n), RotatedFile(folder, n + 1), ec);
  if (keptFiles > 0)
    std::filesystem::rename(file_, RotatedFile(folder, 1), ec);
  else
    std::filesystem::remove(file_, ec);
}

void DesktopAnalytics::Append(std::string line) {
  line.push_back('\n');
  std::string why;
  // The size is checked before the write, so a file may pass rotateBytes by its last line. A size
  // that can't be read counts as 0 and causes no rotation.
  if (engine::Files::RegularFileSize(file_, &why).value_or(0) >= rotateBytes) Rotate();
  // Opened after Rotate, since an earlier descriptor would follow the renamed file.
  const int fd = engine::Files::OpenRegularForAppend(file_, &why);
  bool ok = fd >= 0;
  std::size_t done = 0;
  while (ok && done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    // An interrupted write stored nothing and is retried; a short one advances done, so 60 of 100
    // bytes leaves 40 for the next pass.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  if (fd >= 0 && !ok) why = std::strerror(errno);
  if (fd >= 0) ::close(fd);
  if (!ok && !writeFailedLogged_) {
    writeFailedLogged_ = true;  // once: the game goes on without its analytics file
    engine::Debug::LogWarning("Analytics: cannot write " + file_.string() + ": " + why);
  }
}

// The key is reduced to whether it was empty before anything is stored or traced.
void DesktopAttribution::Connect(const std::string& apiKey) {
  ++connections_;
  lastHadKey_ = !apiKey.empty();
  TraceCall("attribution", connections_ == 1 ? "Connect" : "Reconnect",
            {{"connection", connections_}, {"key_set", lastHadKey_}});
}

using CurrentAnalytics = CurrentSdk<Analytics, DesktopAnalytics>;
using CurrentAttribution = CurrentSdk<Attribution, DesktopAttribution>;

Analytics& AnalyticsSdk() { return CurrentAnalytics::Get(); }
// Destroys the previous implementation, so references and pointers obtained earlier dangle. A
// fresh desktop version has no session and needs Initialize again.
void SetAnalyticsSdk(std::unique_ptr<Analytics> impl) { CurrentAnalytics::Set(std::move(impl)); }
DesktopAnalytics* DesktopAnalyticsSdk() { return CurrentAnalytics::GetDesktop(); }
Attribution& AttributionSdk() { return CurrentAttribution::Get(); }
void SetAttributionSdk(std::unique_ptr<Attribution> impl) { CurrentAttribution::Set(std::move(impl)); }
DesktopAttribution* DesktopAttributionSdk() { return CurrentAttribution::GetDesktop(); }

}  // namespace sdk
