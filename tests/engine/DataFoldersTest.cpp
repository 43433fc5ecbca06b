// Where the shipped data is found: beside an installed program, in a build tree, in $XDG_DATA_DIRS.
#include "platform/engine/DataFolders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/RunProgram.h"

namespace fs = std::filesystem;
using namespace engine::DataFolders;

namespace {

// Each test gets its own root. The error_code overload of remove_all reports a failure instead of
// throwing, since an exception leaving a destructor would end the whole test program.
struct TempTree : ::testing::Test {
  fs::path root = apptest::MakeTempDir("suds-datafolders");
  ~TempTree() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path Make(const fs::path& folder) {
    fs::create_directories(root / folder);
    return root / folder;
  }
};

}  // namespace

TEST(DataFolders, LooksBesideAnInstalledProgramThenInABuildTreeThenInEachAbsoluteXdgDataDir) {
  // The XDG value splits into four entries: "/a" and "/b/" are kept, while "relative/share" and
  // the empty one between the two colons are dropped. The program's folder gives two candidates
  // ahead of them, first the share folder beside bin, then the one inside it.
  const Environment env{"/opt/suds/bin", "/a:relative/share::/b/"};
  const std::vector<fs::path> expected = {"/opt/suds/share/suds", "/opt/suds/bin/share/suds", "/a/suds", "/b/suds"};
  EXPECT_EQ(GameDataFolders(env), expected);
}

TEST(DataFolders, UnsetOrEmptyXdgDataDirsMeansUsrLocalShareThenUsrShare) {
  const std::vector<fs::path> defaults = {"/usr/local/share", "/usr/share"};
  EXPECT_EQ(SystemDataFolders({"", std::nullopt}), defaults);
  EXPECT_EQ(SystemDataFolders({"", ""}), defaults);
  EXPECT_EQ(SystemDataFolders({"", "/x"}), std::vector<fs::path>{"/x"});
  EXPECT_EQ(GameDataFolders({"", std::nullopt}), (std::vector<fs::path>{"/usr/local/share/suds", "/usr/share/suds"}))
      << "an unknown program folder leaves only the system folders";
}

// The copies are made from the lowest priority to the highest with env unchanged, so each new
// folder has to take the answer over from the one found before it.
TEST_F(TempTree, TheFirstFolderThatHoldsTheRecordsWins) {
  Make("prefix/bin");
  Make("xdg/suds/resources");
  const Environment env{root / "prefix/bin", (root / "xdg").string()};
  EXPECT_EQ(FindIn(GameDataFolders(env), "resources"), root / "xdg/suds/resources") << "only the system copy exists";

  Make("prefix/bin/share/suds/resources");
  EXPECT_EQ(FindIn(GameDataFolders(env), "resources"), root / "prefix/bin/share/suds/resources")
      << "a build tree's own data comes before the system's";

  Make("prefix/share/suds/resources");
  EXPECT_EQ(FindIn(GameDataFolders(env), "resources"), root / "prefix/share/suds/resources")
      << "the installed copy's own data comes first";

  // Folders that exist but lack the wanted entry give nullopt, not a path that cannot be opened.
  EXPECT_EQ(FindIn(GameDataFolders(env), "fonts/DejaVuSans-Bold.ttf"), std::nullopt);
}

TEST(DataFolders, TheRunningProgramIsFoundThroughProc) {
  // Current() describes the running process, so this check depends on the test binary being named
  // test_engine.
  const Environment env = Current();
  EXPECT_TRUE(fs::exists(env.executableFolder / "test_engine")) << env.executableFolder;
}

TEST(DataFolders, ThePlayersFolderIsAnAbsoluteXdgDataHomeElseTheHomeFolderAndNeverAGuess) {
  struct Case {
    std::optional<std::string> xdgDataHome;
    fs::path home;
    std::optional<fs::path> folder;
  };
  const Case cases[] = {
      {"/data", "/home/ann", fs::path("/data/suds")},
      {std::nullopt, "/home/ann", fs::path("/home/ann/.local/share/suds")},
      {"", "/home/ann", fs::path("/home/ann/.local/share/suds")},
      {"relative/data", "/home/ann", fs::path("/home/ann/.local/share/suds")},  // a relative one is ignored
      {"relative/data", "", std::nullopt},
      {std::nullopt, "", std::nullopt},  // no shared folder under /tmp for anyone to plant files in
  };
  // Only the two fields that matter are set. Each case starts from a new Environment, so nothing
  // carries over from the case before.
  for (const Case& c : cases) {
    Environment env;
    env.xdgDataHome = c.xdgDataHome;
    env.home = c.home;
    EXPECT_EQ(PlayerDataFolder(env), c.folder) << c.xdgDataHome.value_or("(unset)") << " " << c.home;
  }
}

TEST(DataFolders, WithoutHomeTheHomeFolderComesFromThePasswordDatabase) {
  const char* saved = std::getenv("HOME");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string kept = saved ? saved : "";
  ::setenv("HOME", "not/absolute", 1);
  // Taken while HOME holds a relative path, which has to count as no home at all. HOME is put back
  // before the checks, and unset again if it was not set, because later tests share this process.
  const Environment env = Current();
  if (saved)
    ::setenv("HOME", kept.c_str(), 1);
  else
    ::unsetenv("HOME");
  EXPECT_TRUE(env.home.is_absolute()) << env.home;
  EXPECT_NE(env.home, fs::path("not/absolute"));
}
