/*
 * Finds the resources folder once, reads JSON records below it on request and keeps a process-wide
 * table of templates. The root and the table are function-local statics, created on first use, so
 * they work even when called during static initialisation. Records are read from disk on each call
 * and are not cached.
 */
#include "platform/engine/Resources.h"

#include <cstdlib>
#include <map>

#include "platform/engine/Check.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonText.h"

namespace engine::Resources {

namespace {
std::filesystem::path& RootRef() {
  // The search runs once; changing the variable later has no effect, while SetRoot still replaces
  // the result. A variable set to empty text counts as unset.
  static std::filesystem::path root = [] {
    if (const char* env = std::getenv("SUDS_RESOURCES"); env && *env) return std::filesystem::path(env);
    const DataFolders::Environment here = DataFolders::Current();
    return DataFolders::FindIn(DataFolders::GameDataFolders(here), "resources").value_or(std::filesystem::path());
  }();
  return root;
}
std::map<std::string, Template, std::less<>>& Templates() {
  static std::map<std::string, Template, std::less<>> t;
  return t;
}
}  // namespace

std::filesystem::path Root() { return RootRef(); }
void SetRoot(std::filesystem::path root) { RootRef() = std::move(root); }

std::optional<nlohmann::ordered_json> LoadJson(std::string_view path, std::string* error) {
  if (Root().empty()) {
    if (error) *error = "the game's resources folder was not found";
    return std::nullopt;
  }
  const std::filesystem::path file = Root() / (std::string(path) + ".json");
  Files::ReadResult read = Files::Read(file, kMaxRecordBytes);
  // A missing record leaves *error untouched, so a caller can tell it from a bad one only if the
  // string was empty before the call.
  if (read.status == Files::ReadResult::Status::Missing) return std::nullopt;
  if (!read.ok()) {
    if (error) *error = file.string() + ": " + read.error;
    return std::nullopt;
  }
  try {
    return ParseJson(read.text);
  } catch (const std::exception& e) {
    if (error) *error = file.string() + ": " + e.what();
    return std::nullopt;
  }
}

void RegisterTemplate(std::string path, Template t) { Templates()[std::move(path)] = std::move(t); }

void UnregisterTemplate(std::string_view path) {
  auto& t = Templates();
  if (auto it = t.find(path); it != t.end()) t.erase(it);
}

// The map keeps its nodes in place, so the pointer survives later registrations but dangles once
// this path is unregistered.
const Template* LoadTemplate(std::string_view path) {
  auto& t = Templates();
  auto it = t.find(path);
  return it == t.end() ? nullptr : &it->second;
}

const Template& RequireTemplate(std::string_view path) {
  const Template* t = LoadTemplate(path);
  Require(t != nullptr, "No template is registered at resource path '" + std::string(path) +
                            "': register it in scenes/ with Resources::RegisterTemplate");
  return *t;
}

}  // namespace engine::Resources
