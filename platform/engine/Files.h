#pragma once
// Files and folders. Every rewrite is atomic and durable: the data goes to a temporary file in
// the same folder, is fsynced, renamed over the old file, and the folder is fsynced. A crash or
// power cut leaves the old file or the new one, never half a file; a failed step keeps the old
// file and reports why.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Files {

// Returns false and sets *error (when given) on any failed step; the old file is untouched then.
bool WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
// Whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadText(const std::filesystem::path& path);
bool Exists(const std::filesystem::path& path);
bool Delete(const std::filesystem::path& path);
bool CreateDirectories(const std::filesystem::path& path);
bool DeleteDirectory(const std::filesystem::path& path);  // with its contents
// Names of the sub-folders of path (not recursive), sorted.
std::vector<std::string> ListDirectories(const std::filesystem::path& path);

}  // namespace engine::Files
