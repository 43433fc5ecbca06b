/*
 * Reads, rewrites, lists and removes files, and hands failures back as return values, some with a
 * text. A rewrite follows links to the real target, checks what kind of file it is, fills a
 * temporary beside it and renames that into place. The cleanup of stale temporaries relies on the
 * name the rewrite gives them, so the two must change together. Reads and appends open first and
 * then judge the descriptor, so the file checked is the file used.
 */
#include "platform/engine/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "platform/engine/Trace.h"

namespace engine::Files {

namespace {
// Reads errno, so it has to run before any cleanup call that could change it; returns false so
// that a caller can return its result directly.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

// ".<name>.tmp<pid>-<hex>" as written now; ".<name>.tmp<digits>" as written before the pid.
const std::regex& TemporaryName() {
  // Group 1 is the number after ".tmp", group 2 the "-<hex>" tail that only the newer form has:
  // ".save.tmp1234-0a1b2c" gives "1234" and "-0a1b2c".
  static const std::regex re(R"(\..+\.tmp([0-9]+)(-[0-9a-f]+)?)");
  return re;
}

// What a file is when it is not a regular one, for the message that refuses it.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISLNK(mode)) return "a link that leads on too far";
  return "not a regular file";
}

// A rewrite replaces its target, so it may only replace a regular file (or make a new one):
// never a device, a FIFO or a socket that a path or a link names.
bool CheckWritableTarget(const std::filesystem::path& target, std::string* error) {
  struct stat st {};
  // lstat, not stat: links were followed before, so one still found here is refused rather than
  // replaced. A missing target is fine, since the rewrite will make it.
  if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT || Fail(error, "cannot look at " + target.string());
  if (S_ISREG(st.st_mode)) return true;
  if (error)
    *error = "refusing to replace " + target.string() + ": it is " + KindOf(st.st_mode) + ", not a regular file";
  return false;
}

// Keeps the low 24 bits as exactly six digits: 0x12ab34cd gives "ab34cd", 7 gives "000007".
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%06x", value & 0xffffff);
  return text;
}
}  // namespace

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
  std::filesystem::path p = path;
  // The bound ends a loop of links that lead to each other; what is returned then is still a link.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) return p;
    const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
    if (ec) return p;
    // A relative link counts from the folder holding the link, not from the working folder:
    // /a/b/link to ../c becomes /a/b/../c.
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p;
}

int RemoveStaleTemporaries(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::smatch m;
    const std::string name = entry.path().filename().string();
    if (!std::regex_match(name, m, TemporaryName()) || !entry.is_regular_file(ec)) continue;
    // Without the tail the digits are not known to be a process id, so such a file is removed
    // without asking about a writer.
    if (m[2].matched) {
      const long pid = std::strtol(m[1].str().c_str(), nullptr, 10);
      // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does but
      // belongs to someone else. The pid > 0 test comes first because kill takes 0 as the caller's
      // whole process group.
      const bool writerAlive =
          pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
      if (writerAlive) continue;
    }
    removed += std::filesystem::remove(entry.path(), ec) ? 1 : 0;
  }
  return removed;
}

namespace {
bool WriteAtomicTo(const std::filesystem::path& path, std::string_view data, std::string* error) {
  std::error_code ec;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::filesystem::create_directories(folder, ec);
  thread_local std::random_device rd;  // made once per thread, not for every write
  // The temporary sits in the target's own folder because rename cannot cross file systems. The
  // random tail keeps threads of one process apart, and O_EXCL below makes a clash an error
  // instead of a shared file.
  const std::filesystem::path temp =
      folder / ("." + path.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" + Hex(rd()));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot create " + temp.string());
  const char* p = data.data();
  std::size_t left = data.size();
  // write may take fewer bytes than asked, so the loop goes on from where it stopped; empty data
  // skips it and makes an empty file.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const bool r = Fail(error, "cannot write " + temp.string());
      ::close(fd);
      ::unlink(temp.c_str());
      return r;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must be on the disk before the rename, or a power cut could leave the new name on a
  // file with missing contents.
  if (::fsync(fd) != 0) {
    const bool r = Fail(error, "cannot flush " + temp.string());
    ::close(fd);
    ::unlink(temp.c_str());
    return r;
  }
  if (::close(fd) != 0) {
    const bool r = Fail(error, "cannot close " + temp.string());
    ::unlink(temp.c_str());
    return r;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const bool r = Fail(error, "cannot replace " + path.string());
    ::unlink(temp.c_str());
    return r;
  }
  // The rename changes the folder's entry, which needs its own fsync to outlast a power cut.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}
}  // namespace

bool WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error) {
  const std::filesystem::path target = FollowLinks(path);
  if (!CheckWritableTarget(target, error) || !WriteAtomicTo(target, data, error)) return false;
  // Traced only after success, and with the path the caller gave, not the link's target.
  Trace::Emit("file", {{"path", path.string()}, {"bytes", data.size()}});
  return true;
}

ReadResult Read(const std::filesystem::path& path, std::size_t maxBytes) {
  ReadResult r;
  const auto fail = [&](ReadResult::Status status, const std::string& why) {
    r.status = status;
    r.error = why;
    r.text.clear();
    return r;
  };
  // Without blocking: opening a FIFO waits for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return fail(errno == ENOENT || errno == ENOTDIR ? ReadResult::Status::Missing : ReadResult::Status::Unreadable,
                std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(ReadResult::Status::Unreadable, std::strerror(errno));
  if (!S_ISREG(st.st_mode))
    return fail(ReadResult::Status::Unreadable, std::string("it is ") + KindOf(st.st_mode) + ", not a regular file");
  const auto tooLarge = [&] {
    return fail(ReadResult::Status::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
  };
  // Refuses a file already too large before reading any of it; exactly maxBytes is allowed.
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return tooLarge();
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(ReadResult::Status::Unreadable, std::strerror(errno));
    }
    if (n == 0) break;
    // Catches a file that grows after the size check: with a bound of 100, chunks of 60 and 50
    // bytes make 110, and the text read so far is dropped.
    if (r.text.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
    r.text.append(buffer, static_cast<std::size_t>(n));
  }
  r.status = ReadResult::Status::Ok;
  return r;
}

int OpenRegularForAppend(const std::filesystem::path& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    Fail(error, "cannot open " + path.string());
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    Fail(error, "cannot look at " + path.string());
  } else if (!S_ISREG(st.st_mode)) {
    if (error) *error = path.string() + " is " + KindOf(st.st_mode) + ", not a regular file";
  } else {
    // The caller owns the descriptor from here; both refusals above fall through to the close
    // below.
    return fd;
  }
  ::close(fd);
  return -1;
}

std::optional<std::uint64_t> RegularFileSize(const std::filesystem::path& path, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = path.string() + " is no regular file";
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::string> ReadText(const std::filesystem::path& path) {
  // The bound is the longest string possible, so in practice no file is too large.
  ReadResult read = Read(path, std::string().max_size());
  if (!read.ok()) return std::nullopt;
  return std::move(read.text);
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool Delete(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::remove(path, ec);
}

bool CreateDirectories(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // Asks for the result rather than the act, so a folder that was already there counts as success.
  return std::filesystem::is_directory(path, ec);
}

bool DeleteDirectory(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  // A folder that does not exist is no error for remove_all, so this returns true for it.
  return !ec;
}

std::vector<std::string> ListDirectories(const std::filesystem::path& path) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path, ec))
    if (entry.is_directory(ec)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting gives the same list on every run. A folder that cannot
  // be opened gives an empty list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine::Files
