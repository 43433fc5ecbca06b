// The layer check on small trees: includes down the order pass, includes up it or into a folder
// that is no library fail with the file and line, and third-party headers are left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/RunProgram.h"

namespace {

struct Case {
  const char* file;     // the source planted in the tree
  const char* include;  // the one include it holds
  bool passes;
};

class LayerTree : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override { dir = apptest::MakeTempDir("suds-layers"); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void Plant(const std::string& file, const std::string& text) {
    const std::filesystem::path path = dir / "tree" / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  apptest::Outcome Check(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {std::string(SUDS_SOURCE_DIR) + "/tools/check-layers.py", "--root",
                                     (dir / "tree").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return apptest::RunProgram("/usr/bin/python3", args, dir);
  }
};

class CheckLayers : public LayerTree, public ::testing::WithParamInterface<Case> {};

TEST_P(CheckLayers, JudgesOneInclude) {
  const Case& c = GetParam();
  // Every folder exists so that each include names a folder of the tree.
  for (const char* folder : {"platform/engine", "platform/sdk", "common", "houseads", "monetisation", "kit", "gameplay",
                             "scenes", "tests"}) {
    Plant(std::string(folder) + "/Keep.h", "#pragma once\n");
  }
  Plant(c.file, std::string("#pragma once\n#include <vector>\n\n#include \"") + c.include + "\"\n");
  const apptest::Outcome out = Check();
  EXPECT_EQ(out.exitCode, c.passes ? 0 : 1) << out.out << out.err;
  if (!c.passes) {
    EXPECT_NE(out.err.find(std::string(c.file) + ":4: "), std::string::npos) << out.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Includes, CheckLayers,
                         ::testing::Values(Case{"common/A.h", "platform/engine/Keep.h", true},    // one step down
                                           Case{"kit/A.cpp", "platform/sdk/Keep.h", true},        // several steps down
                                           Case{"kit/A.h", "kit/Keep.h", true},                   // its own folder
                                           Case{"houseads/A.h", "stb_image.h", true},             // third-party header
                                           Case{"common/A.h", "kit/Keep.h", false},               // up
                                           Case{"houseads/A.cpp", "monetisation/Keep.h", false},  // up by one
                                           Case{"gameplay/A.h", "common/Keep.h", false},          // a side branch
                                           Case{"platform/sdk/A.h", "platform/sdl/W.h", false},   // a sibling backend
                                           Case{"kit/A.h", "tests/Keep.h", false}));              // no library

TEST_F(LayerTree, GraphCountsIncludesPerLibrary) {
  Plant("kit/A.cpp", "#include \"common/B.h\"\n#include \"common/C.h\"\n#include \"kit/A.h\"\n");
  Plant("common/B.h", "#include \"platform/engine/D.h\"\n");
  Plant("platform/engine/D.h", "#pragma once\n");
  const apptest::Outcome out = Check({"--graph"});
  EXPECT_EQ(out.exitCode, 0) << out.err;
  EXPECT_NE(out.out.find("kit -> common (2)\n"), std::string::npos) << out.out;
  EXPECT_NE(out.out.find("common -> platform/engine (1)\n"), std::string::npos) << out.out;
}

}  // namespace
