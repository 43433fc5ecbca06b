#pragma once
// Text through SDL2_ttf: each distinct (string, pixel size, wrap width, alignment, halo, line cap)
// is rendered once into a GL texture and kept while it is drawn; entries unused for a while are
// freed. Without a halo the texture is white glyphs with coverage in alpha, tinted when drawn.
// With one it is as wide again as the halo on every side, and red holds the halo's coverage: the
// letters laid at eight offsets of the halo's width around their place (diagonals at 0.7 of it),
// their coverages summed, 255 for all eight. Copies of opacity a summing to n lay 1 - (1 - a)^n,
// so the painter lays the halo of any colour and opacity from this one channel, in one read a
// pixel, instead of reading the letters nine times.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/DataFolders.h"
#include "platform/engine/MathUtil.h"

typedef struct _TTF_Font TTF_Font;

namespace sdl {

enum class TextAlign { Left, Center, Right };

struct TextTexture {
  unsigned texture = 0;  // GL texture name, 0 for an empty string
  int width = 0;         // the letters' size, pixels
  int height = 0;
  int pad = 0;        // the halo's margin on every side, texels (the texture is this much larger)
  std::string shown;  // the text as set: its lines joined by line feeds, with the ellipsis of a cut
};

// A text with colour markup (platform/engine/TextMarkup.h): one coverage texture per colour,
// all of the same size and laid out together, drawn over each other.
struct RichTextTexture {
  struct Layer {
    TextTexture tex;
    std::optional<engine::Color> color;  // none: the label's own colour
  };
  int width = 0;
  int height = 0;
  std::vector<Layer> layers;
  std::string shown;  // as TextTexture's, without the markup
};

class TextCache {
 public:
  // fontFile: a TrueType font (the theme's rounded font by default); a text with a character it
  // lacks is set in fallbackFile instead (DejaVu Sans Bold, which covers far more).
  explicit TextCache(std::filesystem::path fontFile = ThemeFont(engine::DataFolders::Current()),
                     std::filesystem::path fallbackFile = DefaultFont(engine::DataFolders::Current()));
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // DejaVu Sans Bold: a copy bundled beside the game's data (fonts/), else Debian's
  // fonts-dejavu-core under the system data folders (fonts/truetype/dejavu/).
  static std::filesystem::path DefaultFont(const engine::DataFolders::Environment& env);
  // Comfortaa Bold, the game's rounded UI font: bundled (fonts/) or Debian's fonts-comfortaa
  // (fonts/truetype/comfortaa/); DefaultFont where neither is found.
  static std::filesystem::path ThemeFont(const engine::DataFolders::Environment& env);
  // False when SDL2_ttf could not start or the font file could not be opened (logged once).
  bool ok() const { return ok_; }

  // The texture of text at pixelSize; wrapWidth > 0 breaks a text wider than that many pixels
  // into lines, at spaces, and a word wider than a line between its characters; line feeds
  // always break. maxLines > 0 keeps that many lines at most, the last of a text cut short
  // ending in an ellipsis within wrapWidth. halo > 0 adds a halo that many texels wide. The
  // result stays valid until EndFrame evicts it.
  const TextTexture& Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, float halo = 0,
                         int maxLines = 0);
  // The layers of a text with colour markup, laid out like Get, each with its own halo.
  const RichTextTexture& GetRich(std::string_view markup, int pixelSize, int wrapWidth, TextAlign align, float halo = 0,
                                 int maxLines = 0);
  // Size of text at pixelSize on one line, in pixels, without making a texture.
  bool Measure(std::string_view text, int pixelSize, int* width, int* height);
  // Makes what Get (or GetRich, for marked-up text) would, ahead of its first draw, and keeps it
  // at least holdFrames frames unused.
  void Prepare(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, float halo, int holdFrames,
               int maxLines = 0);
  // Frees textures not used in the last `keepFrames` frames.
  void EndFrame(int keepFrames = 120);
  std::size_t size() const { return entries_.size(); }
  // Texts rasterised so far (cache misses), for tests.
  std::size_t made() const { return made_; }

 private:
  struct Entry {
    TextTexture tex;
    std::int64_t lastUsed = 0;
  };
  struct RichEntry {
    RichTextTexture rich;
    std::int64_t lastUsed = 0;
  };
  std::unordered_map<std::string, RichEntry> rich_;
  RichTextTexture emptyRich_;
  void MakeKey(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, float halo, int maxLines);
  TTF_Font* Font(int pixelSize);
  // The font that has every character of text: the theme's, else the fallback.
  TTF_Font* FontFor(std::string_view text, int pixelSize);
  std::filesystem::path fontFile_, fallbackFile_;
  bool ok_ = false;
  bool ttfStarted_ = false;
  std::unordered_map<int, TTF_Font*> fonts_, fallbacks_;
  std::unordered_map<std::string, Entry> entries_;
  std::string key_;
  std::int64_t frame_ = 0;
  std::size_t made_ = 0;
  TextTexture empty_;
};

}  // namespace sdl
