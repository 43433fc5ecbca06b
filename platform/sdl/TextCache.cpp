#include "platform/sdl/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/TextMarkup.h"

#include "platform/engine/DataFolders.h"
#include "platform/engine/Debug.h"
#include "platform/sdl/Gl.h"

namespace sdl {

// The last fallback is returned without checking that it exists; the constructor finds that out
// when it opens the font.
std::filesystem::path TextCache::DefaultFont(const engine::DataFolders::Environment& env) {
  using namespace engine::DataFolders;
  constexpr const char* kFile = "DejaVuSans-Bold.ttf";
  if (auto bundled = FindIn(GameDataFolders(env), std::filesystem::path("fonts") / kFile)) return *bundled;
  const std::filesystem::path system = std::filesystem::path("fonts") / "truetype" / "dejavu" / kFile;
  if (auto found = FindIn(SystemDataFolders(env), system)) return *found;
  return "/usr/share" / system;  // where Debian puts it: named in the error when it is missing
}

std::filesystem::path TextCache::ThemeFont(const engine::DataFolders::Environment& env) {
  using namespace engine::DataFolders;
  constexpr const char* kFile = "Comfortaa-Bold.ttf";
  if (auto bundled = FindIn(GameDataFolders(env), std::filesystem::path("fonts") / kFile)) return *bundled;
  if (auto found = FindIn(SystemDataFolders(env), std::filesystem::path("fonts") / "truetype" / "comfortaa" / kFile))
    return *found;
  return DefaultFont(env);
}

TextCache::TextCache(std::filesystem::path fontFile, std::filesystem::path fallbackFile)
    : fontFile_(std::move(fontFile)), fallbackFile_(std::move(fallbackFile)) {
  if (fallbackFile_ == fontFile_) fallbackFile_.clear();
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) {
      engine::Debug::LogError(std::string("Text: SDL2_ttf could not start: ") + TTF_GetError());
      return;
    }
    ttfStarted_ = true;
  }
  ok_ = Font(32) != nullptr;
  if (!ok_)
    engine::Debug::LogError("Text: font " + fontFile_.string() + " could not be opened: " + TTF_GetError() +
                            "; no text is drawn");
}

TextCache::~TextCache() {
  for (auto& [k, e] : entries_)
    if (e.tex.texture) glDeleteTextures(1, &e.tex.texture);
  for (auto& [k, e] : rich_)
    for (auto& layer : e.rich.layers)
      if (layer.tex.texture) glDeleteTextures(1, &layer.tex.texture);
  for (auto* fonts : {&fonts_, &fallbacks_})
    for (auto& [size, f] : *fonts)
      if (f) TTF_CloseFont(f);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), pixelSize);
  // A failed open is stored as null too, so the same size isn't tried again on each call.
  fonts_[pixelSize] = f;
  return f;
}

TTF_Font* TextCache::FontFor(std::string_view text, int pixelSize) {
  TTF_Font* primary = Font(pixelSize);
  if (!primary || fallbackFile_.empty()) return primary;
  // UTF-8 code points, read leniently: a malformed byte is looked up as itself.
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    std::uint32_t cp = length == 1 ? b : b & (0x7fu >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3fu);
    i += static_cast<std::size_t>(length);
    if (cp < 0x20 || TTF_GlyphIsProvided32(primary, cp)) continue;
    // The theme font lacks a glyph: the whole text is set in the fallback, so it reads as one.
    auto it = fallbacks_.find(pixelSize);
    if (it == fallbacks_.end())
      it = fallbacks_.emplace(pixelSize, TTF_OpenFont(fallbackFile_.c_str(), pixelSize)).first;
    return it->second ? it->second : primary;
  }
  return primary;
}

bool TextCache::Measure(std::string_view text, int pixelSize, int* width, int* height) {
  if (!ok_) return false;
  TTF_Font* f = FontFor(text, std::clamp(pixelSize, 1, 512));
  if (!f) return false;
  const std::string s(text);
  return TTF_SizeUTF8(f, s.c_str(), width, height) == 0;
}

namespace {

// The letters of an RGBA surface (ABGR8888: coverage in alpha) with their halo in red, halo
// texels wide, on a surface pad texels larger on every side (see the header).
std::vector<std::uint8_t> WithHalo(const SDL_Surface* letters, float halo, int pad) {
  // Letters of 10 x 6 with pad 2 give an output of 14 x 10.
  const int w = letters->w, h = letters->h, outW = w + 2 * pad, outH = h + 2 * pad;
  // Coverage with a border of one copied edge texel: bilinear reads clamped to the edge.
  const int cw = w + 2;
  std::vector<float> cover(static_cast<std::size_t>(cw) * (h + 2));
  for (int y = -1; y <= h; ++y)
    for (int x = -1; x <= w; ++x) {
      const int sx = std::clamp(x, 0, w - 1), sy = std::clamp(y, 0, h - 1);
      // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
      const auto* p = static_cast<const std::uint8_t*>(letters->pixels) + sy * letters->pitch + sx * 4;
      cover[static_cast<std::size_t>(y + 1) * cw + (x + 1)] = p[3] / 255.0f;
    }
  std::vector<float> sum(static_cast<std::size_t>(outW) * outH, 0.0f);
  constexpr float kDirs[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                 {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
  constexpr float kSlack = 1.0f / 64;  // a centre on a copy's left or top edge is inside it
  for (const auto& d : kDirs) {
    // Output texel (i, j) reads the copy at letters' texel coordinates (i + ox, j + oy), centres
    // at + 0.5: the same two texels and weights along each row and column.
    const float ox = -pad - d[0] * halo, oy = -pad - d[1] * halo;
    const float fx = std::floor(ox), fy = std::floor(oy), tx = ox - fx, ty = oy - fy;
    const int ax = static_cast<int>(fx), ay = static_cast<int>(fy);
    // The columns whose centre falls on the copy: a run, the same in every row (u grows with
    // i). On it the texel left of u, i + ax, lies in -1..w - 1, so no read needs clamping and
    // the row loop below is plain arithmetic the compiler can vectorise.
    int i0 = 0;
    while (i0 < outW && static_cast<float>(i0) + 0.5f + ox < -kSlack) ++i0;
    // i1 is one past the run. With ox -3.5, w 10 and outW 14, the run is columns 3 to 12, as many
    // as the letters have.
    int i1 = i0;
    while (i1 < outW && static_cast<float>(i1) + 0.5f + ox < static_cast<float>(w) - kSlack) ++i1;
    const int left = ax + 1;  // the border column is -1
    for (int j = 0; j < outH; ++j) {
      const float v = static_cast<float>(j) + 0.5f + oy;
      if (v < -kSlack || v >= static_cast<float>(h) - kSlack) continue;
      // y0 ends up in 0..h, so row1 is at most the bottom border row h + 1 and stays inside cover.
      const int y0 = std::clamp(j + ay, -1, h - 1) + 1;  // the border row is -1
      const float* row0 = &cover[static_cast<std::size_t>(y0) * cw];
      const float* row1 = row0 + cw;
      float* out = &sum[static_cast<std::size_t>(j) * outW];
      for (int i = i0; i < i1; ++i) {
        const int x0 = i + left;
        const float top = row0[x0] + (row0[x0 + 1] - row0[x0]) * tx;
        const float bottom = row1[x0] + (row1[x0 + 1] - row1[x0]) * tx;
        out[i] += top + (bottom - top) * ty;
      }
    }
  }
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(outW) * outH * 4, 0);
  for (int y = 0; y < outH; ++y)
    for (int x = 0; x < outW; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * outW + x) * 4];
      // Scales a sum of 0..8 to a byte: one full copy gives 32, four give 128, eight give 255. The
      // min keeps float rounding in the sum from passing 255 and wrapping.
      p[0] =
          static_cast<std::uint8_t>(std::lround(std::min(sum[static_cast<std::size_t>(y) * outW + x], 8.0f) * 255 / 8));
      // The letters keep their own alpha, moved in by pad; alpha in the margin stays 0.
      const int lx = x - pad, ly = y - pad;
      if (lx >= 0 && lx < w && ly >= 0 && ly < h)
        p[3] = static_cast<const std::uint8_t*>(letters->pixels)[ly * letters->pitch + lx * 4 + 3];
    }
  return rgba;
}

// The texture of the letters of an RGBA surface (ABGR8888): white with coverage in alpha, or
// with their halo (halo > 0).
TextTexture Upload(const SDL_Surface* rgba, float halo) {
  TextTexture t;
  // Width and height stay the letters' size even with a halo, so callers must add pad on each side
  // when they place the quad.
  t.width = rgba->w;
  t.height = rgba->h;
  std::vector<std::uint8_t> haloed;
  if (halo > 0) {
    // Rounded up so the farthest copy fits: a halo of 1.5 texels gets a margin of 2.
    t.pad = static_cast<int>(std::ceil(halo));
    haloed = WithHalo(rgba, halo, t.pad);
  }
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Row length counts texels, hence pitch / 4 for a surface whose rows may be padded. The haloed
  // buffer is tightly packed, which 0 means.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, halo > 0 ? 0 : rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width + 2 * t.pad, t.height + 2 * t.pad, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               halo > 0 ? haloed.data() : rgba->pixels);
  // Unpack state belongs to the context, not the texture; left set, it would skew later uploads
  // that expect packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // GL's default minifying filter needs mipmaps, and with only level 0 the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Where a text's lines lie: byte ranges of it, the last followed by an ellipsis when cut.
struct Layout {
  struct Line {
    std::size_t from, to;
  };
  std::vector<Line> lines;
  bool cut = false;
};

bool StartsCharacter(std::string_view text, std::size_t i) {
  return i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80;
}

// Where the character after the one at i starts (a UTF-8 sequence is never split).
std::size_t NextCharacter(std::string_view text, std::size_t i) {
  do ++i;
  while (!StartsCharacter(text, i));
  return i;
}

// The last character boundary e in (from, to] with fits(e), found by halving (widths grow with
// the text); from when there is none.
template <class Fits> std::size_t LastFitting(std::string_view text, std::size_t from, std::size_t to, Fits fits) {
  std::vector<std::size_t> ends;
  for (std::size_t i = from + 1; i <= to; ++i)
    if (StartsCharacter(text, i)) ends.push_back(i);
  std::size_t lo = 0, hi = ends.size();  // ends[0, lo) fit, ends[hi, ...) do not
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (fits(ends[mid]))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo == 0 ? from : ends[lo - 1];
}

// Greedy lines of at most wrap pixels (none when wrap <= 0) as width measures a piece of text,
// broken at spaces, inside a word wider than a line, and at line feeds; at most maxLines of them
// (no cap when maxLines <= 0), the last then cut to leave room for the ellipsis.
template <class Width>
Layout LayOut(std::string_view text, int wrap, int maxLines, std::string_view ellipsis, Width width) {
  Layout out;
  const auto w = [&](std::size_t from, std::size_t to) { return width(text.substr(from, to - from)); };
  const std::size_t cap = maxLines > 0 ? static_cast<std::size_t>(maxLines) : SIZE_MAX;
  std::size_t start = 0;
  while (true) {
    const std::size_t stop = std::min(text.find('\n', start), text.size());
    std::size_t end = stop;  // the line is text[start, end), then its trailing spaces dropped
    if (wrap > 0 && w(start, stop) > wrap) {
      end = start;
      for (std::size_t space = text.find(' ', start + 1); space < stop; space = text.find(' ', space + 1)) {
        if (w(start, space) > wrap) break;
        end = space;
      }
      if (end == start) {  // the first word alone is too wide: as much of it as fits, one character at least
        const std::size_t word = std::min(text.find(' ', start + 1), stop);
        end = LastFitting(text, start, word, [&](std::size_t e) { return w(start, e) <= wrap; });
        if (end == start) end = NextCharacter(text, start);
      }
    }
    std::size_t trimmed = end;
    while (trimmed > start && text[trimmed - 1] == ' ') --trimmed;
    if (out.lines.size() == cap) {
      out.cut = true;
      break;
    }
    out.lines.push_back({start, trimmed});
    start = end;
    while (start < stop && text[start] == ' ') ++start;
    if (start < stop) continue;      // the paragraph goes on
    if (stop >= text.size()) break;  // the text ends
    start = stop + 1;                // the next paragraph
  }
  if (out.cut) {
    Layout::Line& last = out.lines.back();
    if (wrap > 0) {
      last.to = LastFitting(text, last.from, last.to, [&](std::size_t e) {
        return width(std::string(text.substr(last.from, e - last.from)) + std::string(ellipsis)) <= wrap;
      });
    }
    while (last.to > last.from && text[last.to - 1] == ' ') --last.to;
  }
  return out;
}

// Draws src (any format) into dst (ABGR8888) at x, y, keeping the larger coverage per pixel, so
// neighbouring glyph boxes never cut into each other.
void Stamp(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
  // The conversion makes a new surface, freed at the end; src stays the caller's. If it fails, dst
  // is left as it was.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!s) return;
  for (int row = 0; row < s->h; ++row) {
    // Rows and columns that fall outside dst are skipped, so x and y may be negative or run past
    // its edge.
    const int dy = y + row;
    if (dy < 0 || dy >= dst->h) continue;
    const Uint8* in = static_cast<const Uint8*>(s->pixels) + row * s->pitch;
    Uint8* out = static_cast<Uint8*>(dst->pixels) + dy * dst->pitch;
    for (int col = 0; col < s->w; ++col) {
      const int dx = x + col;
      if (dx < 0 || dx >= dst->w) continue;
      Uint8* p = out + dx * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = std::max(p[3], in[col * 4 + 3]);
    }
  }
  SDL_FreeSurface(s);
}

}  // namespace

void TextCache::MakeKey(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, float halo,
                        int maxLines) {
  key_.assign(text);
  key_ += '\x1f';
  key_ += std::to_string(pixelSize);
  key_ += '/';
  key_ += std::to_string(std::max(0, wrapWidth));
  key_ += '/';
  key_ += static_cast<char>('0' + static_cast<int>(align));
  key_ += '/';
  key_ += std::to_string(std::lround(std::max(0.0f, halo) * 1000));
  key_ += '/';
  key_ += std::to_string(std::max(0, maxLines));
}

namespace {

int WidthIn(TTF_Font* font, std::string_view piece) {
  if (piece.empty()) return 0;
  int w = 0, h = 0;
  const std::string s(piece);
  return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 ? w : 0;
}

// "…", or three full stops in a font without it.
const char* EllipsisOf(TTF_Font* font) { return TTF_GlyphIsProvided32(font, 0x2026) ? "\u2026" : "..."; }

Layout LayOutIn(TTF_Font* font, std::string_view text, int wrapWidth, int maxLines) {
  return LayOut(text, wrapWidth, maxLines, EllipsisOf(font),
                [font](std::string_view piece) { return WidthIn(font, piece); });
}

// The lines as drawn, joined by line feeds.
std::string Shown(TTF_Font* font, std::string_view text, const Layout& layout) {
  std::string out;
  for (std::size_t l = 0; l < layout.lines.size(); ++l) {
    if (l) out += '\n';
    out += text.substr(layout.lines[l].from, layout.lines[l].to - layout.lines[l].from);
  }
  if (layout.cut) out += EllipsisOf(font);
  return out;
}

}  // namespace

const RichTextTexture& TextCache::GetRich(std::string_view markup, int pixelSize, int wrapWidth, TextAlign align,
                                          float halo, int maxLines) {
  if (!ok_ || markup.empty()) return emptyRich_;
  pixelSize = std::clamp(pixelSize, 1, 512);
  MakeKey(markup, pixelSize, wrapWidth, align, halo, maxLines);
  if (auto it = rich_.find(key_); it != rich_.end()) {
    it->second.lastUsed = frame_;
    return it->second.rich;
  }
  RichEntry entry;
  entry.lastUsed = frame_;
  ++made_;
  const std::vector<engine::TextRun> runs = engine::ParseColorMarkup(markup);
  // The plain text with the colour group of every byte (0: the label's colour).
  std::string plain;
  std::vector<int> group;
  std::vector<std::optional<engine::Color>> colors{std::nullopt};
  for (const auto& run : runs) {
    int g = 0;
    if (run.color) {
      colors.push_back(run.color);
      g = static_cast<int>(colors.size()) - 1;
    }
    plain += run.text;
    group.insert(group.end(), run.text.size(), g);
  }
  TTF_Font* font = FontFor(plain, pixelSize);
  if (!font) return rich_.emplace(key_, std::move(entry)).first->second.rich;
  const Layout layout = LayOutIn(font, plain, wrapWidth, maxLines);
  const std::string ellipsis = EllipsisOf(font);
  entry.rich.shown = Shown(font, plain, layout);
  auto width = [&](std::size_t from, std::size_t to) {
    return WidthIn(font, std::string_view(plain).substr(from, to - from));
  };
  // A cut text's ellipsis ends its last line, in the colour of the letter before it.
  auto lineWidth = [&](std::size_t l) {
    const auto [a, b] = layout.lines[l];
    if (!layout.cut || l + 1 < layout.lines.size()) return width(a, b);
    return WidthIn(font, plain.substr(a, b - a) + ellipsis);
  };
  int widest = 0;
  for (std::size_t l = 0; l < layout.lines.size(); ++l) widest = std::max(widest, lineWidth(l));
  const int skip = TTF_FontLineSkip(font);
  entry.rich.width = widest;
  entry.rich.height = skip * static_cast<int>(layout.lines.size());
  const SDL_Color white{255, 255, 255, 255};
  auto stamp = [&](SDL_Surface* canvas, const std::string& piece, int x, int y) {
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, piece.c_str(), white);
    if (!glyphs) return false;
    Stamp(canvas, glyphs, x, y);
    SDL_FreeSurface(glyphs);
    return true;
  };
  for (int g = 0; g < static_cast<int>(colors.size()) && widest > 0; ++g) {
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, widest, entry.rich.height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!canvas) break;
    SDL_memset(canvas->pixels, 0, static_cast<std::size_t>(canvas->pitch) * canvas->h);
    bool any = false;
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
      const auto [a, b] = layout.lines[l];
      const int w = lineWidth(l);
      const int x0 = align == TextAlign::Left ? 0 : align == TextAlign::Right ? widest - w : (widest - w) / 2;
      const int y = static_cast<int>(l) * skip;
      for (std::size_t i = a; i < b;) {
        std::size_t j = i;
        while (j < b && group[j] == group[i]) ++j;
        if (group[i] == g) any |= stamp(canvas, plain.substr(i, j - i), x0 + width(a, i), y);
        i = j;
      }
      if (layout.cut && l + 1 == layout.lines.size()) {
        const int last = b > a ? group[b - 1] : a < group.size() ? group[a] : 0;
        if (last == g) any |= stamp(canvas, ellipsis, x0 + width(a, b), y);
      }
    }
    if (any) entry.rich.layers.push_back({Upload(canvas, halo), colors[g]});
    SDL_FreeSurface(canvas);
  }
  return rich_.emplace(key_, std::move(entry)).first->second.rich;
}

const TextTexture& TextCache::Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, float halo,
                                  int maxLines) {
  if (!ok_ || text.empty()) return empty_;
  pixelSize = std::clamp(pixelSize, 1, 512);
  MakeKey(text, pixelSize, wrapWidth, align, halo, maxLines);
  auto it = entries_.find(key_);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.tex;
  }
  Entry entry;
  entry.lastUsed = frame_;
  ++made_;
  TTF_Font* font = FontFor(text, pixelSize);
  if (font) {
    const Layout layout = LayOutIn(font, text, wrapWidth, maxLines);
    const std::string shown = Shown(font, text, layout);
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    // The lines are broken here: the font breaks only at their line feeds (a wrap length of 0).
    SDL_Surface* rendered = shown.empty()             ? nullptr
                            : layout.lines.size() > 1 ? TTF_RenderUTF8_Blended_Wrapped(font, shown.c_str(), white, 0)
                                                      : TTF_RenderUTF8_Blended(font, shown.c_str(), white);
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (rgba) entry.tex = Upload(rgba, halo);
    if (rgba) SDL_FreeSurface(rgba);
    if (rendered) SDL_FreeSurface(rendered);
    entry.tex.shown = shown;
  }
  return entries_.emplace(key_, std::move(entry)).first->second.tex;
}

void TextCache::Prepare(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, float halo,
                        int holdFrames, int maxLines) {
  if (!ok_ || text.empty()) return;
  const bool rich = engine::HasColorMarkup(text);
  if (rich)
    GetRich(text, pixelSize, wrapWidth, align, halo, maxLines);
  else
    Get(text, pixelSize, wrapWidth, align, halo, maxLines);
  // key_ names the entry just looked up or made.
  const std::int64_t until = frame_ + holdFrames;
  if (rich) {
    if (auto it = rich_.find(key_); it != rich_.end()) it->second.lastUsed = std::max(it->second.lastUsed, until);
  } else if (auto it = entries_.find(key_); it != entries_.end()) {
    it->second.lastUsed = std::max(it->second.lastUsed, until);
  }
}

// Meant to run once per frame, after drawing, since it ends the life of references to evicted
// entries. With keepFrames 120, an entry last used at frame 10 survives frame 130 and goes at 131.
void TextCache::EndFrame(int keepFrames) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > keepFrames) {
      if (it->second.tex.texture) glDeleteTextures(1, &it->second.tex.texture);
      // erase returns the next entry, so the iterator only advances by hand when nothing was
      // removed.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = rich_.begin(); it != rich_.end();) {
    if (frame_ - it->second.lastUsed > keepFrames) {
      // The GL names are plain numbers that erase would drop without freeing, so each layer's
      // texture is deleted first.
      for (auto& layer : it->second.rich.layers)
        if (layer.tex.texture) glDeleteTextures(1, &layer.tex.texture);
      it = rich_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace sdl
