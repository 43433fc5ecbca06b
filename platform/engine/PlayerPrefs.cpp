#include "platform/engine/PlayerPrefs.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DurableWriter.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonText.h"

namespace engine::PlayerPrefs {

namespace {
// Far more than any set of preferences: a larger file is not one.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

std::optional<std::map<std::string, int, std::less<>>> g_values;
// The file could not be read, or was damaged and no copy of it could be kept: it is left as it
// is, and this run's changes live in memory only.
bool g_protected = false;

std::filesystem::path FilePath() { return Application::persistentDataPath() / "prefs.json"; }

void Protect(const std::string& why) {
  g_protected = true;
  Debug::LogWarning("The preferences file " + FilePath().string() + " " + why +
                    "; it is left as it is and this run's choices are not saved");
}

std::map<std::string, int, std::less<>>& Values() {
  if (g_values) return *g_values;
  g_values.emplace();
  g_protected = false;
  Files::ReadResult read = Files::Read(FilePath(), kMaxFileBytes);
  if (read.status == Files::ReadResult::Status::Missing) return *g_values;
  if (!read.ok()) {
    Protect("could not be read (" + read.error + ")");
    return *g_values;
  }
  try {
    const auto j = ParseJson<nlohmann::json>(read.text);
    if (!j.is_object()) throw std::runtime_error("it holds no object");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.value().is_number_integer()) (*g_values)[it.key()] = it.value().get<int>();
  } catch (const std::exception& e) {
    // Damaged: the next change writes a fresh file, but never before the old one is safe beside it.
    const std::filesystem::path copy = Files::ResetCopyPath(FilePath());
    std::string error;
    if (!Files::WriteAtomic(copy, read.text, &error)) {
      Protect("is damaged (" + Debug::Printable(e.what()) + ") and no copy of it could be kept: " + error);
    } else {
      Debug::LogWarning("The preferences file " + FilePath().string() + " is damaged (" + Debug::Printable(e.what()) +
                        "); it is kept at " + copy.string() + " and the preferences start afresh");
    }
    g_values->clear();
  }
  return *g_values;
}

void Persist() {
  if (g_protected) return;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : Values()) j[k] = v;
  DurableWriter::Write(FilePath(), j.dump(2), [](bool ok, const std::string& error) {
    if (!ok) Debug::LogWarning("The preferences could not be saved: " + error);
  });
}
}  // namespace

int GetInt(std::string_view key, int defaultValue) {
  auto& v = Values();
  auto it = v.find(key);
  return it == v.end() ? defaultValue : it->second;
}

void SetInt(std::string_view key, int value) {
  Values()[std::string(key)] = value;
  Persist();
}

bool HasKey(std::string_view key) { return Values().count(key) > 0; }

void DeleteKey(std::string_view key) {
  auto& v = Values();
  auto it = v.find(key);
  // An absent key changes nothing, so the file is not rewritten.
  if (it == v.end()) return;
  v.erase(it);
  Persist();
}

void DeleteAll() {
  Values().clear();
  Persist();
}

void Reload() {
  DurableWriter::Flush();  // the file is read again: its queued writes end first
  g_values.reset();
  g_protected = false;
}

}  // namespace engine::PlayerPrefs
