#pragma once
// Where the game's shipped data is: the settings records (resources/), the product server's
// sample data, a bundled font. An installed copy runs from any prefix and a build tree runs in
// place, so nothing is looked up through a path compiled into the program. Search order, first
// folder that holds what is asked for wins:
//
//   1. <folder of the executable>/../share/suds   an installed copy (/usr/bin/suds, ~/.local/bin/suds)
//   2. <folder of the executable>/share/suds      a build tree (CMake links it to the sources)
//   3. <each entry of $XDG_DATA_DIRS>/suds         a copy of the executable elsewhere; entries that are
//                                                  not absolute are skipped, and unset or empty means
//                                                  /usr/local/share:/usr/share
//
// $XDG_DATA_HOME is not searched: it holds the player's own files (the save), not shipped data;
// PlayerDataFolder() finds that folder from the same environment.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::DataFolders {

// What the search depends on, read from the running process by Current(); tests build their own.
struct Environment {
  std::filesystem::path executableFolder{};  // empty when /proc/self/exe cannot be read
  std::optional<std::string> xdgDataDirs{};  // $XDG_DATA_DIRS, nullopt when unset
  std::optional<std::string> xdgDataHome{};  // $XDG_DATA_HOME, nullopt when unset
  std::filesystem::path home{};              // $HOME when absolute, else the password database's; may be empty
};
Environment Current();

// $XDG_DATA_DIRS as absolute folders, in order (the default pair when unset or empty).
std::vector<std::filesystem::path> SystemDataFolders(const Environment& env);
// The folders that may hold the game's data, in the order above.
std::vector<std::filesystem::path> GameDataFolders(const Environment& env);
// The folders that may hold the program's loadable modules (platform/engine/Modules.h), in
// order: <folder of the executable>/../lib/suds (an installed copy), then
// <folder of the executable>/lib/suds (a build tree). A module always comes from the same build
// as the program, so no system folder is searched.
std::vector<std::filesystem::path> ModuleFolders(const Environment& env);
// The player's own files (save, preferences, downloads): $XDG_DATA_HOME/suds when that is
// absolute (a relative one is ignored, as the XDG rules say), else <home>/.local/share/suds;
// nullopt without either, so that the caller asks for a folder instead of guessing a shared one.
std::optional<std::filesystem::path> PlayerDataFolder(const Environment& env);
// folder / relative for the first folder where that exists, or nullopt.
std::optional<std::filesystem::path> FindIn(const std::vector<std::filesystem::path>& folders,
                                            const std::filesystem::path& relative);

}  // namespace engine::DataFolders
