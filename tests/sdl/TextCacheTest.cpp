// Which font the text is drawn with (a copy shipped with the game's data, else Debian's), and
// how a text is laid out in the lines of its label.
#include "platform/sdl/TextCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GlFixture.h"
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

namespace {

// Whether text is whole UTF-8: no sequence cut short, none split.
bool WholeUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    i += length;
  }
  return true;
}

std::vector<std::string> LinesOf(const std::string& shown) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = shown.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(shown.substr(start, end - start));
  lines.push_back(shown.substr(start));
  return lines;
}

struct TextLayout : GlFixture {
  void SetUp() override { OpenWindow(64, 64); }
};

}  // namespace

// A capped label keeps to its lines and its width: a text cut short ends in an ellipsis, and no
// cut (at a line's end or before the ellipsis) splits a character, long words and multibyte
// letters included; a text that fits is set whole.
TEST_F(TextLayout, ACappedTextKeepsToItsLinesAndWidthAndEndsInAnEllipsisWhenCut) {
  sdl::TextCache text;
  ASSERT_TRUE(text.ok());
  constexpr const char* kEllipsis = "\u2026";
  struct Case {
    const char* text;
    int wrap, maxLines;
    bool cut;
  };
  const Case cases[] = {
      {"Pop every bubble before the timer runs out, then pop them all again, faster and faster", 200, 2, true},
      {"Supercalifragilisticexpialidociouslybubblytastic", 150, 1, true},
      {"Supercalifragilisticexpialidociouslybubblytastic and more", 150, 2, true},
      {"\u0411\u043b\u0435\u0441\u0442\u044f\u0449\u0438\u0435\u043f\u0443\u0437\u044b\u0440\u0438\u043b\u043e\u043f"
       "\u0430\u044e\u0442\u0441\u044f\u043f\u043e\u0432\u0441\u044e\u0434\u0443",
       120, 1, true},  // Cyrillic, two bytes a letter, with no space
      {"\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac"
       "\u20ac\u20ac\u20ac\u20ac",
       100, 2, true},  // three bytes a letter
      {"One\nTwo\nThree", 0, 2, true},
      {"Tile Tower", 200, 1, false},
      {"Short and sweet, on two lines", 200, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (const bool rich : {false, true}) {
      SCOPED_TRACE(rich ? "with colour markup" : "plain");
      // The marked-up form: the same letters, the first word in blue.
      std::string source = c.text;
      if (rich) {
        const std::size_t space = std::min(source.find(' '), source.size());
        source = "<color=#2040ffff>" + source.substr(0, space) + "</color>" + source.substr(space);
      }
      int width = 0, height = 0;
      std::string shown;
      if (rich) {
        const sdl::RichTextTexture& t = text.GetRich(source, 20, c.wrap, sdl::TextAlign::Left, 0, c.maxLines);
        width = t.width, height = t.height, shown = t.shown;
      } else {
        const sdl::TextTexture& t = text.Get(source, 20, c.wrap, sdl::TextAlign::Left, 0, c.maxLines);
        width = t.width, height = t.height, shown = t.shown;
      }
      const std::vector<std::string> lines = LinesOf(shown);
      int lineWidth = 0, lineHeight = 0;
      ASSERT_TRUE(text.Measure("Ag", 20, &lineWidth, &lineHeight));
      EXPECT_LE(static_cast<int>(lines.size()), c.maxLines) << shown;
      EXPECT_LE(height, c.maxLines * (lineHeight + 2)) << shown;
      if (c.wrap > 0) {
        EXPECT_LE(width, c.wrap) << shown;
      }
      EXPECT_TRUE(WholeUtf8(shown)) << shown;
      EXPECT_EQ(shown.ends_with(kEllipsis), c.cut) << shown;
      // Every line is the text's own letters, in order, without the ellipsis.
      std::string rest = c.text;
      for (std::string line : lines) {
        int w = 0, h = 0;
        if (c.wrap > 0) {
          ASSERT_TRUE(text.Measure(line, 20, &w, &h));
          EXPECT_LE(w, c.wrap) << line;
        }
        if (line.ends_with(kEllipsis)) line.resize(line.size() - std::string_view(kEllipsis).size());
        const std::size_t at = rest.find(line);
        ASSERT_NE(at, std::string::npos) << "\"" << line << "\" in " << shown;
        rest = rest.substr(at + line.size());
      }
      if (!c.cut) {
        EXPECT_EQ(rest, "") << "a text that fits is set whole: " << shown;
      }
    }
  }
}
