#include "platform/engine/Resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/engine/Check.h"

namespace engine::Resources {

namespace {
std::filesystem::path& RootRef() {
  static std::filesystem::path root = [] {
    const char* env = std::getenv("SUDS_RESOURCES");
    return std::filesystem::path(env && *env ? env : SUDS_RESOURCE_DIR);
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
  const std::filesystem::path file = Root() / (std::string(path) + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    return nlohmann::ordered_json::parse(buffer.str());
  } catch (const std::exception& e) {
    if (error) *error = file.string() + ": " + e.what();
    return std::nullopt;
  }
}

void RegisterTemplate(std::string path, Template t) { Templates()[std::move(path)] = std::move(t); }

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
