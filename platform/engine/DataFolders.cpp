/*
 * Turns a snapshot of the process's surroundings into ordered lists of candidate folders.
 * Current() alone reads the environment, /proc and the password database; the other functions work
 * purely from what they are passed, so a hand-built Environment gives repeatable answers. Of those
 * only FindIn touches the disk, so a listed folder need not exist.
 */
#include "platform/engine/DataFolders.h"

#include <pwd.h>
#include <unistd.h>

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
  if (const char* home = std::getenv("XDG_DATA_HOME")) env.xdgDataHome = home;
  // An empty or relative HOME counts as unset here and falls through to the password database.
  if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) {
    env.home = home;
  } else {
    passwd entry{};
    passwd* found = nullptr;
    std::string buffer(16384, '\0');
    // getpwuid_r returns 0 with found left null when the user has no entry, so both are tested.
    // pw_dir points into buffer and must be copied before it goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        fs::path(found->pw_dir).is_absolute())
      env.home = found->pw_dir;
  }
  return env;
}

std::optional<fs::path> PlayerDataFolder(const Environment& env) {
  if (env.xdgDataHome && fs::path(*env.xdgDataHome).is_absolute()) return fs::path(*env.xdgDataHome) / "suds";
  if (!env.home.empty()) return env.home / ".local" / "share" / "suds";
  return std::nullopt;
}

std::vector<fs::path> SystemDataFolders(const Environment& env) {
  const std::string_view dirs =
      env.xdgDataDirs && !env.xdgDataDirs->empty() ? std::string_view(*env.xdgDataDirs) : "/usr/local/share:/usr/share";
  std::vector<fs::path> folders;
  // For "/a:/b" the pieces start at 0 and 3; the missing last colon clamps end to 5, and start
  // becomes 6, which ends the loop. Empty pieces are not absolute and drop out.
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
    // The ".." is folded as text, without following links: /usr/bin gives /usr/share/suds.
    folders.push_back((env.executableFolder / ".." / "share" / "suds").lexically_normal());
    folders.push_back(env.executableFolder / "share" / "suds");
  }
  for (const fs::path& system : SystemDataFolders(env)) folders.push_back(system / "suds");
  return folders;
}

std::vector<fs::path> ModuleFolders(const Environment& env) {
  if (env.executableFolder.empty()) return {};
  return {(env.executableFolder / ".." / "lib" / "suds").lexically_normal(), env.executableFolder / "lib" / "suds"};
}

std::optional<fs::path> FindIn(const std::vector<fs::path>& folders, const fs::path& relative) {
  for (const fs::path& folder : folders) {
    std::error_code ec;
    // With ec, a folder that cannot be examined counts as a miss instead of throwing, and the
    // search goes on.
    if (fs::exists(folder / relative, ec)) return folder / relative;
  }
  return std::nullopt;
}

}  // namespace engine::DataFolders
