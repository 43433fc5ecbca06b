#pragma once
// The preferences store of integers: "prefs.json" in the persistent data folder, rewritten
// (atomically) on every change so that a stored choice survives a crash. It holds what the
// player chose (consent, purchases, the washer), so it is guarded as the save file is: a file
// that cannot be read (an I/O error, over 64 KB) is never saved over in that run, a damaged one
// is kept beside it under a dated name before the first rewrite, and every failure is a warning.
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
