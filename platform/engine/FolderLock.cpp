/*
 * Keeps a second program off a data folder with a non-blocking flock on a file inside it. Take
 * opens the file, locks it and writes its process id there for a refused rival to report; the
 * descriptor then carries the lock until the object is destroyed.
 */
#include "platform/engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& folder, std::string* error) {
  const std::filesystem::path path = folder / kFileName;
  // No following a link, and never blocking on a FIFO put in its place.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "cannot lock " + path.string() + ": " + (fd < 0 ? std::strerror(errno) : "not a regular file");
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because pread and close below may overwrite errno.
    const int why = errno;
    char holder[32] = "";
    const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
    // Reading one byte less than the buffer leaves room for this terminator; a failed or empty
    // read gives "" and the message then names no process.
    holder[n > 0 ? n : 0] = '\0';
    ::close(fd);
    if (error) {
      if (why == EWOULDBLOCK)
        *error = "another copy of the game" +
                 (holder[0] ? " (process " + std::string(holder, std::strcspn(holder, "\n")) + ")" : std::string()) +
                 " is using the data folder " + folder.string() + "; close it first";
      else
        *error = "cannot lock " + path.string() + ": " + std::strerror(why);
    }
    return std::nullopt;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Written only once the lock is held, so a rival cannot overwrite the holder's id. The id only
  // serves the message, so failing to write it does not give up the lock.
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
  return FolderLock(fd);
}

FolderLock::~FolderLock() {
  // A moved-from object holds -1 and must not close the descriptor its successor owns.
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

}  // namespace engine
