// Atomic rewrites: a write that fails or a process killed half-way leaves the old file whole.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "platform/engine/Files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
struct AtomicFiles : ::testing::Test {
  fs::path dir;
  AtomicFiles() {
    std::string pattern = (fs::temp_directory_path() / "suds-files-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  ~AtomicFiles() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Temporary files WriteAtomic left in dir (a dot, the file name, ".tmp").
  std::vector<fs::path> Temporaries(const std::string& name) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("." + name + ".tmp", 0) == 0) out.push_back(e.path());
    return out;
  }
};

const std::string kOld = "{\"level\": 7, \"coins\": 120}\n";
}  // namespace

TEST_F(AtomicFiles, ReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  const fs::path file = dir / "save.json";
  ASSERT_TRUE(Files::WriteAtomic(file, kOld));
  ASSERT_TRUE(Files::WriteAtomic(file, "short"));
  EXPECT_EQ(Files::ReadText(file), "short") << "a shorter text must not keep the old tail";
  EXPECT_TRUE(Temporaries("save.json").empty());
  ASSERT_TRUE(Files::WriteAtomic(dir / "new" / "deeper" / "a.txt", "x")) << "missing folders are made";
  EXPECT_EQ(Files::ReadText(dir / "new" / "deeper" / "a.txt"), "x");
}

TEST_F(AtomicFiles, AWriteThatRunsOutOfRoomKeepsTheOldFileAndSaysWhy) {
  const fs::path file = dir / "save.json";
  ASSERT_TRUE(Files::WriteAtomic(file, kOld));
  // Tests may run as root, where permissions stop nothing: a file-size limit makes the write
  // itself fail (EFBIG), as a full disk would. Done in a child so the limit stays there.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool ok = Files::WriteAtomic(file, std::string(1 << 20, 'n'), &error);
    ::_exit(!ok && error.find("cannot write") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report failure with its reason";
  EXPECT_EQ(Files::ReadText(file), kOld);
  EXPECT_TRUE(Temporaries("save.json").empty()) << "the half-written temporary is removed";
}

TEST_F(AtomicFiles, AFolderThatCannotExistFailsWithoutThrowing) {
  const fs::path blocker = dir / "plain-file";
  ASSERT_TRUE(Files::WriteAtomic(blocker, kOld));
  std::string error;
  EXPECT_FALSE(Files::WriteAtomic(blocker / "save.json", "data", &error));
  EXPECT_NE(error.find("save.json"), std::string::npos) << error;
  EXPECT_EQ(Files::ReadText(blocker), kOld);
}

TEST_F(AtomicFiles, AProcessKilledHalfWayThroughARewriteLeavesTheOldFileWhole) {
  const fs::path file = dir / "save.json";
  ASSERT_TRUE(Files::WriteAtomic(file, kOld));
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::string big(256u << 20, 'n');
    Files::WriteAtomic(file, big);
    ::_exit(0);
  }
  // Kill the writer once its temporary file has started to fill.
  bool killed = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!killed && std::chrono::steady_clock::now() < deadline) {
    for (const auto& t : Temporaries("save.json")) {
      std::error_code ec;
      if (fs::file_size(t, ec) > 0 && !ec) {
        ::kill(pid, SIGKILL);
        killed = true;
        break;
      }
    }
    if (!killed) std::this_thread::yield();
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(killed) << "the writer never started its temporary file";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it could be killed";
  EXPECT_EQ(Files::ReadText(file), kOld);
  ASSERT_TRUE(Files::WriteAtomic(file, "after")) << "a leftover temporary does not block the next save";
  EXPECT_EQ(Files::ReadText(file), "after");
}

TEST_F(AtomicFiles, RemovesOnlyTheTemporariesWhoseWriterIsGone) {
  // A child that has exited gives a process id that is surely not running.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), alive = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      {".SavedGame.json.tmp" + dead + "-0a1b2c", true},  // killed before its rename
      {".prefs.json.tmp" + dead + "-ffffff", true},
      {".SavedGame.json.tmp" + std::to_string(::getpid()) + "-000001", true},  // an earlier run with our pid
      {".SavedGame.json.tmp12345678", true},               // the form written before the pid was in it
      {".SavedGame.json.tmp" + alive + "-0a1b2c", false},  // another running copy is writing it
      {"SavedGame.json", false},
      {"SavedGame.json.tmp123", false},  // not hidden: not ours
      {".SavedGame.json.tmp", false},
      {".notes.tmpfile", false},
  };
  for (const Case& c : cases) {
    std::FILE* f = std::fopen((dir / c.name).c_str(), "w");
    ASSERT_TRUE(f) << c.name;
    std::fclose(f);
  }
  int expected = 0;
  for (const Case& c : cases) expected += c.removed;
  EXPECT_EQ(Files::RemoveStaleTemporaries(dir), expected);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
}

TEST_F(AtomicFiles, ABoundedReadTellsMissingUnreadableAndTooLargeApart) {
  using Status = Files::ReadResult::Status;
  std::FILE* f = std::fopen((dir / "small").c_str(), "w");
  std::fputs("12345", f);
  std::fclose(f);
  fs::create_directories(dir / "folder");
  EXPECT_EQ(Files::Read(dir / "small", 5).text, "12345");
  EXPECT_EQ(Files::Read(dir / "small", 4).status, Status::TooLarge);
  EXPECT_EQ(Files::Read(dir / "none", 4).status, Status::Missing);
  EXPECT_EQ(Files::Read(dir / "small" / "below", 4).status, Status::Missing);
  EXPECT_EQ(Files::Read(dir / "folder", 4).status, Status::Unreadable);
  // Anything but a regular file is refused without reading it: an endless device, or a FIFO
  // with no writer, which a blocking open would wait on for ever.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink(dir / "fifo", dir / "to-fifo");
  for (const fs::path& p : {fs::path("/dev/zero"), dir / "fifo", dir / "to-fifo"}) {
    const Files::ReadResult r = Files::Read(p, 1 << 16);
    EXPECT_EQ(r.status, Status::Unreadable) << p;
    EXPECT_NE(r.error.find("not a regular file"), std::string::npos) << p << ": " << r.error;
    EXPECT_FALSE(Files::ReadText(p)) << p;
  }
}

// A rewrite goes through a link only to a regular file (or to none yet); whatever else a path
// or its link names is left as it is, with a message that says what it is.
TEST_F(AtomicFiles, ARewriteReplacesNothingButARegularFile) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
  fs::create_symlink(dir / "loop", dir / "loop");
  std::FILE* f = std::fopen((dir / "real").c_str(), "w");
  std::fputs("old", f);
  std::fclose(f);
  fs::create_symlink(dir / "real", dir / "link-to-real");
  fs::create_symlink(dir / "new", dir / "link-to-new");
  const struct {
    const char* name;
    bool written;
    const char* said;  // in the message when refused
  } cases[] = {
      {"fifo", false, "a FIFO"},  {"link-to-fifo", false, "a FIFO"}, {"loop", false, "leads on too far"},
      {"link-to-real", true, ""}, {"link-to-new", true, ""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Files::WriteAtomic(dir / c.name, "new", &error), c.written) << c.name << ": " << error;
    if (!c.written) {
      EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
    }
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(fs::is_symlink(dir / "link-to-real"));
  EXPECT_EQ(*Files::ReadText(dir / "real"), "new");
  EXPECT_EQ(*Files::ReadText(dir / "new"), "new");
}
