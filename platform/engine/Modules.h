#pragma once
// Parts that only some runs need are loadable modules, so a run that never uses them never maps
// their libraries: the window backend (platform/sdl with SDL, OpenGL and the font renderer,
// window.so), the video codec (platform/video with the codec libraries, video.so) and libcurl
// (platform/http, http.so). They sit in DataFolders::ModuleFolders (lib/games/suds beside an installed
// program or in the build tree).
//
// A module holds only its own code: it takes the engine's from the program, which exports its
// symbols, so there is one World, one log and one set of statics. Each module exports one
// interface object named kEntrySymbol whose first member is the version of the program it was
// built for, and the id of its build as kBuildSymbol (cmake/BuildId.cmake: a hash of the engine's
// headers and the compiler's options); a module of another version or build is refused rather
// than called.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/DataFolders.h"

namespace engine::Modules {

inline constexpr char kEntrySymbol[] = "suds_module";
inline constexpr char kBuildSymbol[] = "suds_module_build";
// This program's build id, which its modules must carry.
extern const char kBuildId[];

// The interface object of <name>.so from the first folder that holds that file, or null with
// *error saying why (not found, not loadable, no interface, another version). A loaded module
// stays loaded. Thread-safe.
const void* Load(const std::string& name, const std::vector<std::filesystem::path>& folders, std::string* error);

// The program's own module of that name; Interface starts with `const char* version`.
template <class Interface> const Interface* Load(const std::string& name, std::string* error) {
  return static_cast<const Interface*>(Load(name, DataFolders::ModuleFolders(DataFolders::Current()), error));
}

}  // namespace engine::Modules
