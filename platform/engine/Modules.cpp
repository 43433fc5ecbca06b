/*
 * Finds a shared library by name, loads it and hands back its interface object only after the
 * version and then the build id match the program's own. The first check that fails ends the call
 * with null and a message.
 */
#include "platform/engine/Modules.h"

#include <dlfcn.h>

#include <cstring>

namespace engine::Modules {

// error must not be null: each failure writes through it unchecked, while success leaves it
// untouched.
const void* Load(const std::string& name, const std::vector<std::filesystem::path>& folders, std::string* error) {
  const std::string file = name + ".so";
  const auto path = DataFolders::FindIn(folders, file);
  if (!path) {
    std::string looked;
    for (const auto& folder : folders) looked += (looked.empty() ? "" : ", ") + folder.string();
    *error = "the module " + file + " is in none of " + (looked.empty() ? "no folder" : looked);
    return nullptr;
  }
  // Every symbol bound now: a module that does not fit the program fails here, not in a frame.
  void* handle = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Fetched once and kept, because dlerror clears its message and a second call would return
    // null.
    const char* why = ::dlerror();
    *error = "the module " + path->string() + " does not load (" + (why ? why : "unknown error") + ")";
    return nullptr;
  }
  // The symbol's address is the object's own, so reading it as a pointer to const char* yields the
  // first member.
  const auto* entry = static_cast<const char* const*>(::dlsym(handle, kEntrySymbol));
  if (!entry) {
    *error = "the module " + path->string() + " has no " + kEntrySymbol + " interface";
    return nullptr;
  }
  if (!*entry || std::strcmp(*entry, SUDS_VERSION) != 0) {
    *error = "the module " + path->string() + " belongs to version " + (*entry ? *entry : "(none)") +
             ", this program is " + SUDS_VERSION;
    return nullptr;
  }
  // Unlike the entry, this symbol is the character array itself, so its address is already the
  // string.
  const auto* build = static_cast<const char*>(::dlsym(handle, kBuildSymbol));
  if (!build || std::strcmp(build, kBuildId) != 0) {
    *error = "the module " + path->string() + " comes from another build of version " + SUDS_VERSION + " (" +
             (build ? build : "no build id") + ", this program's is " + kBuildId + ")";
    return nullptr;
  }
  return entry;
}

}  // namespace engine::Modules
