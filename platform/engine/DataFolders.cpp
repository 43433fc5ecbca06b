#include "platform/engine/DataFolders.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace engine::DataFolders {

namespace fs = std::filesystem;

Environment Current() {
  Environment env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) env.executableFolder = exe.parent_path();
  if (const char* dirs = std::getenv("XDG_DATA_DIRS")) env.xdgDataDirs = dirs;
  return env;
}

std::vector<fs::path> SystemDataFolders(const Environment& env) {
  const std::string_view dirs =
      env.xdgDataDirs && !env.xdgDataDirs->empty() ? std::string_view(*env.xdgDataDirs) : "/usr/local/share:/usr/share";
  std::vector<fs::path> folders;
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path folder(dirs.substr(start, end - start));
    if (folder.is_absolute()) folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

std::vector<fs::path> GameDataFolders(const Environment& env) {
  std::vector<fs::path> folders;
  if (!env.executableFolder.empty()) {
    folders.push_back((env.executableFolder / ".." / "share" / "suds").lexically_normal());
    folders.push_back(env.executableFolder / "share" / "suds");
  }
  for (const fs::path& system : SystemDataFolders(env)) folders.push_back(system / "suds");
  return folders;
}

std::vector<fs::path> ModuleFolders(const Environment& env) {
  if (env.executableFolder.empty()) return {};
  const fs::path modules = fs::path("lib") / "games" / "suds";
  return {(env.executableFolder / ".." / modules).lexically_normal(), env.executableFolder / modules};
}

std::optional<fs::path> FindIn(const std::vector<fs::path>& folders, const fs::path& relative) {
  for (const fs::path& folder : folders) {
    std::error_code ec;
    if (fs::exists(folder / relative, ec)) return folder / relative;
  }
  return std::nullopt;
}

}  // namespace engine::DataFolders
