// The installed game: `cmake --install` into a fresh prefix gives a copy that runs from there with
// its own data, and the help and manual pages say everything the program accepts.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "platform/engine/Script.h"
#include "scenes/Scenes.h"
#include "tests/app/RunProgram.h"

namespace fs = std::filesystem;

namespace {

// Installs or copies the built program into a temporary folder, starts it there and checks its
// exit code and messages; a last test compares the help text with the manual's source. Each
// fixture test gets its own folder, so the layout around the executable decides what it can find:
// a full install, data without the window module, or the executable alone. The folder is removed
// with an error code, so a failed cleanup can't throw out of the destructor.
struct Prefix : ::testing::Test {
  fs::path dir = apptest::MakeTempDir("suds-install");
  ~Prefix() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Handed to the runs that must find their files from the executable's own position, since either
// variable could lead them to another copy of the data.
const std::vector<std::string> kNoOverrides{"SUDS_RESOURCES", "XDG_DATA_DIRS"};

// Windows opened while it lives go to SDL's offscreen driver on the software rasteriser.
struct OffscreenWindow {
  OffscreenWindow() {
    for (const auto& [name, value] : kVariables) {
      // The old value is copied into a string before setenv, which may invalidate the pointer
      // getenv returned.
      if (const char* old = std::getenv(name)) saved.emplace_back(name, old);
      ::setenv(name, value, 1);
    }
  }
  ~OffscreenWindow() {
    // Unsetting all of them first leaves variables that had no value before unset; the second loop
    // then puts back those that had one, even an empty one.
    for (const auto& [name, value] : kVariables) ::unsetenv(name);
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
  }
  static constexpr std::pair<const char*, const char*> kVariables[] = {
      {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}};
  std::vector<std::pair<std::string, std::string>> saved;
};

}  // namespace

TEST_F(Prefix, AnInstalledCopyRunsFromItsOwnPrefixWithTheDesktopFilesInPlace) {
  const fs::path prefix = dir / "usr";
  const auto install =
      apptest::RunProgram(SUDS_CMAKE_COMMAND, {"--install", SUDS_BINARY_DIR, "--prefix", prefix.string()}, dir);
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

  for (const char* file : {"games/suds",
                           "bin/suds-product-server",
                           "bin/suds-meshtool",
                           "bin/suds-report",
                           "lib/games/suds/window.so",
                           "lib/games/suds/video.so",
                           "lib/games/suds/http.so",
                           "share/suds/resources/PelkoInteractive/Tessaly/TSKSettings.json",
                           "share/suds/productserver/sample-data",
                           "share/suds/productserver/sample-creatives/17/icon.png",
                           "share/applications/com.wendrake.suds.desktop",
                           "share/metainfo/com.wendrake.suds.metainfo.xml",
                           "share/icons/hicolor/16x16/apps/com.wendrake.suds.png",
                           "share/icons/hicolor/256x256/apps/com.wendrake.suds.png",
                           "share/man/man6/suds.6.gz",
                           "share/man/man1/suds-product-server.1.gz",
                           "share/man/man1/suds-meshtool.1.gz",
                           "share/man/man1/suds-report.1.gz",
                           "share/doc/suds/copyright",
                           "share/doc/suds/changelog.gz",
                           "share/doc/suds-studio-tools/copyright"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  for (const char* notShipped :
       {"bin/test_app", "bin/make_creatives", "share/suds/productserver/sample-creatives/.made"})
    EXPECT_FALSE(fs::exists(prefix / notShipped)) << notShipped;
  // An exists check follows links, so a link back to the build tree would pass the list above on
  // this machine.
  EXPECT_FALSE(fs::is_symlink(prefix / "share/suds/resources")) << "the build tree's link is not what is installed";

  // Started from elsewhere, with nothing pointing back at the build tree.
  fs::create_directories(dir / "elsewhere");
  const auto run = apptest::RunProgram(
      (prefix / "games/suds").string(),
      {"--headless", "--autoplay", "--seconds", "5", "--seed", "3", "--data-dir", "data", "--summary"},
      dir / "elsewhere", kNoOverrides);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Summary:"), std::string::npos) << run.out;

  const auto server = apptest::RunProgram((prefix / "bin/suds-product-server").string(), {"--version"}, dir);
  EXPECT_EQ(server.exitCode, 0) << server.err;

  // The window comes from the installed module.
  OffscreenWindow offscreen;
  const auto window = apptest::RunProgram((prefix / "games/suds").string(), {"--frames", "2", "--data-dir", "data"},
                                          dir / "elsewhere", kNoOverrides);
  EXPECT_EQ(window.exitCode, 0) << window.err;
  // Exit code 0 is not enough here: a program that can't find its window module also returns 0
  // after running headless.
  EXPECT_NE(window.err.find("Window: "), std::string::npos) << window.err;
}

TEST_F(Prefix, AProgramWithoutItsWindowModuleRunsHeadlessAndSaysWhereItLooked) {
  fs::create_directories(dir / "bin");
  fs::copy_file(SUDS_EXE, dir / "bin/suds");
  fs::permissions(dir / "bin/suds", fs::perms::owner_exec, fs::perm_options::add);
  // The data is linked in and only the executable is copied, which leaves the window module as the
  // missing piece; with no data either, the run would stop with code 1 as in the next test.
  fs::create_directory_symlink(fs::path(SUDS_BINARY_DIR) / "share", dir / "share");
  OffscreenWindow offscreen;
  const auto run =
      apptest::RunProgram((dir / "bin/suds").string(), {"--frames", "2", "--data-dir", "data"}, dir, kNoOverrides);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("No window (the module window.so is in none of "), std::string::npos) << run.err;
  // One level up from bin, then lib/games/suds: the place searched follows the copied executable,
  // not the build tree.
  EXPECT_NE(run.err.find((dir / "lib/games/suds").string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("running headless"), std::string::npos) << run.err;
}

TEST_F(Prefix, AProgramWithoutItsDataStopsAndSaysWhereItLooked) {
  fs::create_directories(dir / "bin");
  fs::copy_file(SUDS_EXE, dir / "bin/suds");
  fs::permissions(dir / "bin/suds", fs::perms::owner_exec, fs::perm_options::add);
  const auto run = apptest::RunProgram((dir / "bin/suds").string(), {"--headless", "--frames", "1"}, dir, kNoOverrides);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find((dir / "share/suds").string() + ","), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("SUDS_RESOURCES"), std::string::npos) << run.err;
}

TEST(ManualPage, NamesEveryFlagOfTheHelpAndEveryScriptVerb) {
  const fs::path work = apptest::MakeTempDir("suds-help");
  const auto help = apptest::RunSuds({"--help"}, work);
  fs::remove_all(work);
  ASSERT_EQ(help.exitCode, 0);
  const std::string manual = apptest::ReadAll(fs::path(SUDS_SOURCE_DIR) / "packaging/suds.6");

  std::set<std::string> flags;
  const std::regex flag("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), flag); it != std::sregex_iterator(); ++it)
    flags.insert(it->str());
  // Guards the loop below, which would pass without checking anything if the pattern found no
  // flags.
  EXPECT_GT(flags.size(), 15u) << help.out;
  // The manual's source writes each hyphen as \-, so --data-dir is looked up as \-\-data\-dir.
  for (const std::string& f : flags)
    EXPECT_NE(manual.find(std::regex_replace(f, std::regex("-"), "\\-")), std::string::npos) << f;

  // Both registrations must come before VerbNames, or the loop would miss the verbs they add.
  engine::Script::RegisterBuiltInVerbs();
  scenes::RegisterAll();
  for (const std::string& verb : engine::Script::VerbNames()) {
    // The line break, indent and trailing space make this match an entry of its own, not a mention
    // in running text or the start of a longer verb.
    EXPECT_NE(help.out.find("\n  " + verb + " "), std::string::npos) << verb << " is missing from --help";
    // A verb without arguments stands alone after .B; one with arguments follows .BI, which
    // alternates bold and italic.
    EXPECT_TRUE(manual.find(".B " + verb + "\n") != std::string::npos ||
                manual.find(".BI " + verb + " ") != std::string::npos)
        << verb << " is missing from the manual page";
  }
}
