#pragma once
// Files and folders. Every rewrite is atomic and durable: the data goes to a temporary file in
// the same folder, is fsynced, renamed over the old file, and the folder is fsynced. A crash or
// power cut leaves the old file or the new one, never half a file; a failed step keeps the old
// file and reports why. A path that is a symbolic link is written through to the link's target
// (the link stays a link), and only when what it leads to is a regular file or nothing yet: a
// device, a FIFO or a socket is refused, never replaced. Temporaries are named ".<name>.tmp<pid>-<hex>", so the ones a
// killed process left are known by name and by their writer being gone.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Files {

// Returns false and sets *error (when given) on any failed step; the old file is untouched then.
bool WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);
// Whole file, or nullopt when it cannot be read (as Read, unbounded).
std::optional<std::string> ReadText(const std::filesystem::path& path);

// A bounded read of a regular file: tells a missing file from one that exists but cannot be
// read (no permission, an I/O error, anything but a regular file: a folder, a device, a FIFO,
// which is never waited on) and from one larger than the bound (one growing while read too).
struct ReadResult {
  enum class Status { Ok, Missing, Unreadable, TooLarge };
  Status status = Status::Missing;
  std::string text;   // the whole file when Ok
  std::string error;  // why, when not Ok
  bool ok() const { return status == Status::Ok; }
};
ReadResult Read(const std::filesystem::path& path, std::size_t maxBytes);

// A regular file (a link to one too) opened for appending, made when missing: the descriptor,
// or -1 with *error saying why. A FIFO, device or socket is refused, never waited on.
int OpenRegularForAppend(const std::filesystem::path& path, std::string* error);
// The size of the regular file path names; nullopt when there is none (or it is another kind).
std::optional<std::uint64_t> RegularFileSize(const std::filesystem::path& path, std::string* error = nullptr);

// The file a path names once symbolic links are followed (the path itself when it is no link;
// the last link of a chain longer than 40).
std::filesystem::path FollowLinks(const std::filesystem::path& path);
// Removes the temporaries that WriteAtomic left in folder (not recursive) when their writer
// died before renaming them: only names of that form, and only when the process that made
// them is gone (or is this one: call before this process writes there). Returns the count.
int RemoveStaleTemporaries(const std::filesystem::path& folder);
bool Exists(const std::filesystem::path& path);
bool Delete(const std::filesystem::path& path);
bool CreateDirectories(const std::filesystem::path& path);
bool DeleteDirectory(const std::filesystem::path& path);  // with its contents
// Names of the sub-folders of path (not recursive), sorted.
std::vector<std::string> ListDirectories(const std::filesystem::path& path);

}  // namespace engine::Files
