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

struct Prefix : ::testing::Test {
  fs::path dir = apptest::MakeTempDir("suds-install");
  ~Prefix() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const std::vector<std::string> kNoOverrides{"SUDS_RESOURCES", "XDG_DATA_DIRS"};

}  // namespace

TEST_F(Prefix, AnInstalledCopyRunsFromItsOwnPrefixWithTheDesktopFilesInPlace) {
  const fs::path prefix = dir / "usr";
  const auto install =
      apptest::RunProgram(SUDS_CMAKE_COMMAND, {"--install", SUDS_BINARY_DIR, "--prefix", prefix.string()}, dir);
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

  for (const char* file :
       {"bin/suds", "bin/suds-product-server", "bin/suds-meshtool", "bin/suds-report",
        "share/suds/resources/PelkoInteractive/Tessaly/TSKSettings.json", "share/suds/productserver/sample-data",
        "share/suds/productserver/sample-creatives/17/icon.png", "share/applications/com.wendrake.suds.desktop",
        "share/icons/hicolor/256x256/apps/com.wendrake.suds.png", "share/man/man6/suds.6",
        "share/man/man1/suds-product-server.1", "share/man/man1/suds-meshtool.1"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  for (const char* notShipped :
       {"bin/test_app", "bin/make_creatives", "share/suds/productserver/sample-creatives/.made"})
    EXPECT_FALSE(fs::exists(prefix / notShipped)) << notShipped;
  EXPECT_FALSE(fs::is_symlink(prefix / "share/suds/resources")) << "the build tree's link is not what is installed";

  // Started from elsewhere, with nothing pointing back at the build tree.
  fs::create_directories(dir / "elsewhere");
  const auto run = apptest::RunProgram(
      (prefix / "bin/suds").string(),
      {"--headless", "--autoplay", "--seconds", "5", "--seed", "3", "--data-dir", "data", "--summary"},
      dir / "elsewhere", kNoOverrides);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Summary:"), std::string::npos) << run.out;

  const auto server = apptest::RunProgram((prefix / "bin/suds-product-server").string(), {"--version"}, dir);
  EXPECT_EQ(server.exitCode, 0) << server.err;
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
  EXPECT_GT(flags.size(), 15u) << help.out;
  for (const std::string& f : flags)
    EXPECT_NE(manual.find(std::regex_replace(f, std::regex("-"), "\\-")), std::string::npos) << f;

  engine::Script::RegisterBuiltInVerbs();
  scenes::RegisterAll();
  for (const std::string& verb : engine::Script::VerbNames()) {
    EXPECT_NE(help.out.find("\n  " + verb + " "), std::string::npos) << verb << " is missing from --help";
    EXPECT_TRUE(manual.find(".B " + verb + "\n") != std::string::npos ||
                manual.find(".BI " + verb + " ") != std::string::npos)
        << verb << " is missing from the manual page";
  }
}
