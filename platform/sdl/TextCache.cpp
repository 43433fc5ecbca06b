#include "platform/sdl/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/sdl/Gl.h"

#ifndef SUDS_FONT_DIR
#define SUDS_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace sdl {

std::filesystem::path TextCache::DefaultFont() {
  return std::filesystem::path(SUDS_FONT_DIR) / "DejaVuSans-Bold.ttf";
}

TextCache::TextCache(std::filesystem::path fontFile) : fontFile_(std::move(fontFile)) {
  if (!TTF_WasInit()) {
    if (TTF_Init() != 0) {
      engine::Debug::LogError(std::string("Text: SDL2_ttf could not start: ") + TTF_GetError());
      return;
    }
    ttfStarted_ = true;
  }
  ok_ = Font(32) != nullptr;
  if (!ok_) engine::Debug::LogError("Text: font " + fontFile_.string() + " could not be opened: " + TTF_GetError() + "; no text is drawn");
}

TextCache::~TextCache() {
  for (auto& [k, e] : entries_)
    if (e.tex.texture) glDeleteTextures(1, &e.tex.texture);
  for (auto& [size, f] : fonts_)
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

bool TextCache::Measure(std::string_view text, int pixelSize, int* width, int* height) {
  if (!ok_) return false;
  TTF_Font* f = Font(std::clamp(pixelSize, 1, 512));
  if (!f) return false;
  const std::string s(text);
  return TTF_SizeUTF8(f, s.c_str(), width, height) == 0;
}

const TextTexture& TextCache::Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align) {
  if (!ok_ || text.empty()) return empty_;
  pixelSize = std::clamp(pixelSize, 1, 512);
  key_.assign(text);
  key_ += '\x1f';
  key_ += std::to_string(pixelSize);
  key_ += '/';
  key_ += std::to_string(std::max(0, wrapWidth));
  key_ += '/';
  key_ += static_cast<char>('0' + static_cast<int>(align));
  auto it = entries_.find(key_);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.tex;
  }
  Entry entry;
  entry.lastUsed = frame_;
  TTF_Font* font = Font(pixelSize);
  if (font) {
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    const std::string s(text);
    const SDL_Color white{255, 255, 255, 255};
    int w = 0, h = 0;
    if (wrapWidth > 0 && TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 && w <= wrapWidth) wrapWidth = 0;  // fits on one line
    SDL_Surface* rendered = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, static_cast<Uint32>(wrapWidth))
                                          : TTF_RenderUTF8_Blended(font, s.c_str(), white);
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (rgba) {
      glGenTextures(1, &entry.tex.texture);
      glBindTexture(GL_TEXTURE_2D, entry.tex.texture);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      entry.tex.width = rgba->w;
      entry.tex.height = rgba->h;
    }
    if (rgba) SDL_FreeSurface(rgba);
    if (rendered) SDL_FreeSurface(rendered);
  }
  return entries_.emplace(key_, entry).first->second.tex;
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
}

}  // namespace sdl
