#pragma once
// The resources folder: settings records (JSON files under resources/) and templates that scene
// content registers under a resource path.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

// A template (prefab): build adds the components and children of a fresh copy's root. Awake and
// OnEnable of the copy run after build returns, so build may set every field first.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
};

namespace Resources {

// Folder that holds the records: $SUDS_RESOURCES when set, else the first "resources" folder in
// DataFolders' search order; empty when there is none.
std::filesystem::path Root();
void SetRoot(std::filesystem::path root);

// Records are a few kilobytes; a larger file is refused unread.
inline constexpr std::size_t kMaxRecordBytes = 1 << 20;

// The record at "<root>/<path>.json" (path without extension, '/' separated). Absent: nullopt.
// Present but unreadable, over kMaxRecordBytes, nested too deep or not valid JSON: nullopt, and
// *error says why.
std::optional<nlohmann::ordered_json> LoadJson(std::string_view path, std::string* error = nullptr);

// Templates are process-wide: scenes/ registers them once at start-up.
void RegisterTemplate(std::string path, Template t);
// Forgets the template at path (tests of a missing template).
void UnregisterTemplate(std::string_view path);
// The template at path, or null.
const Template* LoadTemplate(std::string_view path);
// The template at path; a missing one is a set-up error that names the path.
const Template& RequireTemplate(std::string_view path);

}  // namespace Resources
}  // namespace engine
