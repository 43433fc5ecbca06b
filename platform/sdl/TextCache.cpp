#include "platform/sdl/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/TextMarkup.h"

#include "platform/engine/DataFolders.h"
#include "platform/engine/Debug.h"
#include "platform/sdl/Gl.h"

namespace sdl {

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
  const int w = letters->w, h = letters->h, outW = w + 2 * pad, outH = h + 2 * pad;
  // Coverage with a border of one copied edge texel: bilinear reads clamped to the edge.
  const int cw = w + 2;
  std::vector<float> cover(static_cast<std::size_t>(cw) * (h + 2));
  for (int y = -1; y <= h; ++y)
    for (int x = -1; x <= w; ++x) {
      const int sx = std::clamp(x, 0, w - 1), sy = std::clamp(y, 0, h - 1);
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
    int i1 = i0;
    while (i1 < outW && static_cast<float>(i1) + 0.5f + ox < static_cast<float>(w) - kSlack) ++i1;
    const int left = ax + 1;  // the border column is -1
    for (int j = 0; j < outH; ++j) {
      const float v = static_cast<float>(j) + 0.5f + oy;
      if (v < -kSlack || v >= static_cast<float>(h) - kSlack) continue;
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
      p[0] =
          static_cast<std::uint8_t>(std::lround(std::min(sum[static_cast<std::size_t>(y) * outW + x], 8.0f) * 255 / 8));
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
  t.width = rgba->w;
  t.height = rgba->h;
  std::vector<std::uint8_t> haloed;
  if (halo > 0) {
    t.pad = static_cast<int>(std::ceil(halo));
    haloed = WithHalo(rgba, halo, t.pad);
  }
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, halo > 0 ? 0 : rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width + 2 * t.pad, t.height + 2 * t.pad, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               halo > 0 ? haloed.data() : rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Draws src (any format) into dst (ABGR8888) at x, y, keeping the larger coverage per pixel, so
// neighbouring glyph boxes never cut into each other.
void Stamp(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!s) return;
  for (int row = 0; row < s->h; ++row) {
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

void TextCache::MakeKey(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, float halo) {
  key_.assign(text);
  key_ += '\x1f';
  key_ += std::to_string(pixelSize);
  key_ += '/';
  key_ += std::to_string(std::max(0, wrapWidth));
  key_ += '/';
  key_ += static_cast<char>('0' + static_cast<int>(align));
  key_ += '/';
  key_ += std::to_string(std::lround(std::max(0.0f, halo) * 1000));
}

const RichTextTexture& TextCache::GetRich(std::string_view markup, int pixelSize, int wrapWidth, TextAlign align,
                                          float halo) {
  if (!ok_ || markup.empty()) return emptyRich_;
  pixelSize = std::clamp(pixelSize, 1, 512);
  MakeKey(markup, pixelSize, wrapWidth, align, halo);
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
  auto width = [&](std::size_t from, std::size_t to) {
    int w = 0, h = 0;
    if (to <= from) return 0;
    const std::string s = plain.substr(from, to - from);
    return TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 ? w : 0;
  };
  // Greedy lines, broken at spaces (and at line feeds).
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  if (font) {
    std::size_t start = 0;
    while (true) {
      std::size_t end = plain.find_first_of(" \n", start);  // a line holds at least one word
      if (end == std::string::npos) end = plain.size();
      while (end < plain.size() && plain[end] == ' ') {
        std::size_t next = plain.find_first_of(" \n", end + 1);
        if (next == std::string::npos) next = plain.size();
        if (wrapWidth > 0 && width(start, next) > wrapWidth) break;
        end = next;
      }
      lines.emplace_back(start, end);
      if (end >= plain.size()) break;
      start = end + 1;  // the space or line feed that broke the line
    }
  }
  int widest = 0;
  for (const auto& [a, b] : lines) widest = std::max(widest, width(a, b));
  const int skip = font ? TTF_FontLineSkip(font) : 0;
  entry.rich.width = widest;
  entry.rich.height = skip * static_cast<int>(lines.size());
  const SDL_Color white{255, 255, 255, 255};
  for (int g = 0; g < static_cast<int>(colors.size()) && widest > 0; ++g) {
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, widest, entry.rich.height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!canvas) break;
    SDL_memset(canvas->pixels, 0, static_cast<std::size_t>(canvas->pitch) * canvas->h);
    bool any = false;
    for (std::size_t l = 0; l < lines.size(); ++l) {
      const auto [a, b] = lines[l];
      const int lineWidth = width(a, b);
      const int x0 = align == TextAlign::Left    ? 0
                     : align == TextAlign::Right ? widest - lineWidth
                                                 : (widest - lineWidth) / 2;
      for (std::size_t i = a; i < b;) {
        std::size_t j = i;
        while (j < b && group[j] == group[i]) ++j;
        if (group[i] == g) {
          const std::string piece = plain.substr(i, j - i);
          if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, piece.c_str(), white)) {
            Stamp(canvas, glyphs, x0 + width(a, i), static_cast<int>(l) * skip);
            SDL_FreeSurface(glyphs);
            any = true;
          }
        }
        i = j;
      }
    }
    if (any) entry.rich.layers.push_back({Upload(canvas, halo), colors[g]});
    SDL_FreeSurface(canvas);
  }
  return rich_.emplace(key_, std::move(entry)).first->second.rich;
}

const TextTexture& TextCache::Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, float halo) {
  if (!ok_ || text.empty()) return empty_;
  pixelSize = std::clamp(pixelSize, 1, 512);
  MakeKey(text, pixelSize, wrapWidth, align, halo);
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
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    const std::string s(text);
    const SDL_Color white{255, 255, 255, 255};
    int w = 0, h = 0;
    if (wrapWidth > 0 && TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 && w <= wrapWidth)
      wrapWidth = 0;  // fits on one line
    SDL_Surface* rendered = wrapWidth > 0
                                ? TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, static_cast<Uint32>(wrapWidth))
                                : TTF_RenderUTF8_Blended(font, s.c_str(), white);
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (rgba) entry.tex = Upload(rgba, halo);
    if (rgba) SDL_FreeSurface(rgba);
    if (rendered) SDL_FreeSurface(rendered);
  }
  return entries_.emplace(key_, entry).first->second.tex;
}

void TextCache::Prepare(std::string_view text, int pixelSize, int wrapWidth, TextAlign align, float halo,
                        int holdFrames) {
  if (!ok_ || text.empty()) return;
  const bool rich = engine::HasColorMarkup(text);
  if (rich)
    GetRich(text, pixelSize, wrapWidth, align, halo);
  else
    Get(text, pixelSize, wrapWidth, align, halo);
  // key_ names the entry just looked up or made.
  const std::int64_t until = frame_ + holdFrames;
  if (rich) {
    if (auto it = rich_.find(key_); it != rich_.end()) it->second.lastUsed = std::max(it->second.lastUsed, until);
  } else if (auto it = entries_.find(key_); it != entries_.end()) {
    it->second.lastUsed = std::max(it->second.lastUsed, until);
  }
}

void TextCache::EndFrame(int keepFrames) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > keepFrames) {
      if (it->second.tex.texture) glDeleteTextures(1, &it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = rich_.begin(); it != rich_.end();) {
    if (frame_ - it->second.lastUsed > keepFrames) {
      for (auto& layer : it->second.rich.layers)
        if (layer.tex.texture) glDeleteTextures(1, &layer.tex.texture);
      it = rich_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace sdl
