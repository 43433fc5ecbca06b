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
std::optional<std::map<std::string, int, std::less<>>> g_values;

std::filesystem::path FilePath() { return Application::persistentDataPath() / "prefs.json"; }

std::map<std::string, int, std::less<>>& Values() {
  if (g_values) return *g_values;
  g_values.emplace();
  if (Files::ReadResult read = Files::Read(FilePath(), 1 << 20); read.ok()) {
    try {
      const auto j = ParseJson<nlohmann::json>(read.text);
      for (auto it = j.begin(); it != j.end(); ++it)
        if (it.value().is_number_integer()) (*g_values)[it.key()] = it.value().get<int>();
    } catch (const std::exception& e) {
      Debug::LogWarning("The preferences file " + FilePath().string() + " is unreadable and was ignored: " + e.what());
    }
  }
  return *g_values;
}

void Persist() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : Values()) j[k] = v;
  DurableWriter::Write(FilePath(), j.dump(2), [](bool ok, const std::string& error) {
    if (!ok) Debug::LogError("The preferences could not be saved: " + error);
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
}

}  // namespace engine::PlayerPrefs
