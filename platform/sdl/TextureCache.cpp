#include "platform/sdl/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Texture2D.h"
#include "platform/sdl/Gl.h"

namespace sdl {

TextureCache::~TextureCache() {
  for (auto& [path, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
  for (auto& [id, u] : uploads_)
    if (u.texture.id) glDeleteTextures(1, &u.texture.id);
}

namespace {
void SetSampling(bool mipmaps) {
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool AllOpaque(const unsigned char* rgba, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i)
    if (rgba[i * 4 + 3] != 255) return false;
  return true;
}

// The finest of picture's ready-made levels that a draw over shown pixels reads (0: the full
// size). Trilinear filtering reads the two levels around log2(texels per pixel), so a
// full-window creative twice the window's width never reads its full size, which is three
// quarters of its bytes. A little margin: the rasteriser's level of detail is approximate.
int FinestLevelRead(const engine::Texture2D& picture, float shownWidth, float shownHeight) {
  const int levels = static_cast<int>(picture.smallerLevels().size());
  if (levels == 0 || shownWidth <= 0 || shownHeight <= 0) return 0;
  const float texelsPerPixel = std::max(picture.width() / shownWidth, picture.height() / shownHeight);
  const int level = static_cast<int>(std::floor(std::log2(texelsPerPixel) - 0.05f));
  return std::clamp(level, 0, levels);
}
}  // namespace

const Texture& TextureCache::Get(const std::shared_ptr<const engine::Texture2D>& picture, float shownWidth,
                                 float shownHeight) {
  if (!picture || !picture->ready() || picture->width() <= 0) return none_;
  Upload& u = uploads_[picture->id()];
  const int level = FinestLevelRead(*picture, shownWidth, shownHeight);
  // Detail once uploaded is kept: a picture shown smaller again needs no new upload.
  if (u.revision == picture->revision() && level >= u.level) return u.texture;
  u.picture = picture;
  const auto& levels = picture->smallerLevels();
  u.level = u.revision == picture->revision() ? std::min(u.level, level) : level;
  // Level i of the upload is the picture's level u.level + i.
  auto image = [&](int i) {
    const int at = u.level + i;
    if (at == 0) return std::tuple{picture->width(), picture->height(), picture->pixels().data()};
    const engine::Texture2D::Level& l = levels[static_cast<std::size_t>(at - 1)];
    return std::tuple{l.width, l.height, l.rgba.data()};
  };
  const auto [width, height, base] = image(0);
  const bool sameSize = u.texture.id && u.uploadedWidth == width && u.uploadedHeight == height;
  if (!u.texture.id) glGenTextures(1, &u.texture.id);
  glBindTexture(GL_TEXTURE_2D, u.texture.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // A new frame of the same size overwrites the old storage instead of making new storage.
  if (sameSize)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, base);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, base);
  const int smaller = static_cast<int>(levels.size()) - u.level;
  for (int i = 1; i <= smaller; ++i) {
    const auto [w, h, rgba] = image(i);
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  if (!levels.empty()) {  // made off the main thread: only uploaded here
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, smaller);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    SetSampling(picture->mipmaps);
  }
  // What the uploaded levels show: the smaller levels average the larger, so they are opaque
  // whenever this one is.
  u.texture.opaque = AllOpaque(base, static_cast<std::size_t>(width) * height);
  u.texture.width = picture->width();
  u.texture.height = picture->height();
  const bool mipped = smaller > 0 || (levels.empty() && picture->mipmaps);
  u.texture.mippedWidth = mipped ? width : 0;
  u.texture.mippedHeight = mipped ? height : 0;
  u.uploadedWidth = width;
  u.uploadedHeight = height;
  u.revision = picture->revision();
  u.texture.serial = ++uploaded_;
  u.texture.mean = engine::Color{-1};
  if (!levels.empty() && levels.back().width == 1 && levels.back().height == 1) {
    const auto& m = levels.back().rgba;
    u.texture.mean = engine::Color{m[0], m[1], m[2], m[3]} / 255.0f;
  }
  return u.texture;
}

void TextureCache::Sweep() {
  std::erase_if(uploads_, [](auto& entry) {
    if (!entry.second.picture.expired()) return false;
    if (entry.second.texture.id) glDeleteTextures(1, &entry.second.texture.id);
    return true;
  });
}

std::filesystem::path TextureCache::Resolve(const std::string& path) const {
  namespace fs = std::filesystem;
  const fs::path p(path);
  std::error_code ec;
  for (const fs::path& base : {fs::path(), engine::Resources::Root(), engine::Application::persistentDataPath()}) {
    fs::path candidate = base.empty() ? p : base / p;
    if (fs::is_regular_file(candidate, ec)) return candidate;
    fs::path png = candidate;
    png += ".png";
    if (fs::is_regular_file(png, ec)) return png;
  }
  return {};
}

const Texture& TextureCache::Get(const std::string& path) {
  if (path.empty()) return none_;
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  Texture t;
  const std::filesystem::path file = Resolve(path);
  const engine::DecodedImage image =
      file.empty() ? engine::DecodedImage{0, 0, {}, "no such file", {}} : engine::DecodeImageFile(file);
  if (image.ok()) {
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    SetSampling(true);
    t.width = t.mippedWidth = image.width;
    t.height = t.mippedHeight = image.height;
    t.opaque = AllOpaque(image.rgba.data(), static_cast<std::size_t>(image.width) * image.height);
    t.serial = ++uploaded_;
  } else {
    engine::Debug::LogWarning("Image " + path + " could not be loaded: " + image.error);
  }
  return textures_.emplace(path, t).first->second;
}

}  // namespace sdl
