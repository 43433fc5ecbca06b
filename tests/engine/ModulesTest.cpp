// Loadable modules: the program's own are found and fit it; a missing, broken or foreign file is
// refused with a reason instead of being called.
#include "platform/engine/Modules.h"

#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/engine/HttpModule.h"
#include "platform/engine/VideoModule.h"
#include "tests/app/RunProgram.h"

namespace fs = std::filesystem;
using namespace engine;

TEST(Modules, LookBesideAnInstalledProgramThenInABuildTree) {
  const std::vector<fs::path> expected = {"/opt/suds/lib/games/suds", "/opt/suds/bin/lib/games/suds"};
  EXPECT_EQ(DataFolders::ModuleFolders({"/opt/suds/bin", std::nullopt}), expected);
  EXPECT_TRUE(DataFolders::ModuleFolders({"", std::nullopt}).empty());
}

TEST(Modules, TheProgramsOwnVideoAndHttpModulesLoadAndFit) {
  std::string error;
  const VideoModule* video = Modules::Load<VideoModule>("video", &error);
  ASSERT_NE(video, nullptr) << error;
  EXPECT_STREQ(video->version, SUDS_VERSION);
  EXPECT_NE(video->decode, nullptr);
  const HttpModule* http = Modules::Load<HttpModule>("http", &error);
  ASSERT_NE(http, nullptr) << error;
  EXPECT_STREQ(http->version, SUDS_VERSION);
  EXPECT_STREQ(http->easy_strerror(CURLE_OK), "No error") << "the table's entries are libcurl's own";
}

TEST(Modules, AMissingBrokenOrForeignFileIsRefusedWithAReason) {
  const fs::path dir = apptest::MakeTempDir("suds-modules");
  std::ofstream(dir / "broken.so") << "not a shared object";
  // A library already in the process, under a module's name: it loads but has no interface. The C
  // library, found through a function no sanitizer's runtime stands in for (as it does for dlopen).
  Dl_info libc{};
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::gnu_get_libc_version), &libc), 0);
  fs::create_symlink(fs::canonical(libc.dli_fname), dir / "foreign.so");
  // The program's own http module with another build's id: the same version, built otherwise.
  {
    std::ifstream in(fs::path(SUDS_BINARY_DIR) / "lib/games/suds/http.so", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.find(Modules::kBuildId);
    ASSERT_NE(at, std::string::npos) << "the module carries the program's build id";
    bytes[at] = bytes[at] == '0' ? '1' : '0';
    std::ofstream(dir / "otherbuild.so", std::ios::binary) << bytes;
  }
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"missing", "the module missing.so is in none of "},
      {"broken", "does not load"},
      {"foreign", "has no suds_module interface"},
      {"otherbuild", "comes from another build of version " SUDS_VERSION},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Modules::Load(c.name, {dir / "empty", dir}, &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  Modules::Load("missing", {dir / "empty", dir}, &error);
  EXPECT_NE(error.find((dir / "empty").string() + ", " + dir.string()), std::string::npos) << error;
  fs::remove_all(dir);
}
