// Which font the text is drawn with: a copy shipped with the game's data, else Debian's.
#include "platform/sdl/TextCache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/RunProgram.h"

namespace fs = std::filesystem;

// The files are added from the least to the most preferred place, so each new one has to win over
// the answer before it.
TEST(TextCache, TakesTheBundledFontBeforeTheSystemOneAndNamesDebiansPathWhenThereIsNone) {
  const fs::path root = apptest::MakeTempDir("suds-font");
  const auto put = [&](const fs::path& file) {
    fs::create_directories((root / file).parent_path());
    // Four letters will do for a font, as only the chosen path is checked and nothing is drawn.
    std::ofstream(root / file) << "font";
    return root / file;
  };
  const engine::DataFolders::Environment env{root / "bin", (root / "system").string()};

  EXPECT_EQ(sdl::TextCache::DefaultFont(env), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  const fs::path system = put("system/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  EXPECT_EQ(sdl::TextCache::DefaultFont(env), system);
  // The system copy is still in place, so this checks the preference for share beside bin, not
  // mere presence.
  const fs::path bundled = put("share/suds/fonts/DejaVuSans-Bold.ttf");
  EXPECT_EQ(sdl::TextCache::DefaultFont(env), bundled);

  EXPECT_TRUE(fs::exists(sdl::TextCache::DefaultFont(engine::DataFolders::Current())))
      << "this machine's font (fonts-dejavu-core) is found through the real environment";
  fs::remove_all(root);
}
