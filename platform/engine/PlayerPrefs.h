#pragma once
// The preferences store of integers: "prefs.json" in the persistent data folder, rewritten
// (atomically) on every change so that a stored choice survives a crash.
#include <string>
#include <string_view>

namespace engine::PlayerPrefs {
int GetInt(std::string_view key, int defaultValue = 0);
void SetInt(std::string_view key, int value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
// Forgets the loaded copy (the next read loads the file again): tests, a changed data folder.
void Reload();
}  // namespace engine::PlayerPrefs
