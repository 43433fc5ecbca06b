#pragma once
// One program at a time on a data folder: an advisory lock (flock) on <folder>/instance.lock,
// held while the lock object lives and let go by the system however the program ends (a kill
// too), so a stale lock never keeps a folder shut. The file names the holder's process id.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class FolderLock {
 public:
  static constexpr const char* kFileName = "instance.lock";
  // The lock on folder, or nullopt with *error saying why (another program holds it: its pid).
  static std::optional<FolderLock> Take(const std::filesystem::path& folder, std::string* error);
  FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace engine
