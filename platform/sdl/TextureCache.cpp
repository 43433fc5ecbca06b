#include "platform/sdl/TextureCache.h"

#include <stb/stb_image.h>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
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
}  // namespace

const Texture& TextureCache::Get(const std::shared_ptr<const engine::Texture2D>& picture) {
  if (!picture || !picture->ready() || picture->width() <= 0) return none_;
  Upload& u = uploads_[picture->id()];
  if (u.revision == picture->revision()) return u.texture;
  u.picture = picture;
  const bool sameSize = u.texture.id && u.texture.width == picture->width() && u.texture.height == picture->height();
  if (!u.texture.id) glGenTextures(1, &u.texture.id);
  glBindTexture(GL_TEXTURE_2D, u.texture.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // A new frame of the same size overwrites the old storage instead of making new storage.
  if (sameSize)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture->width(), picture->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    picture->pixels().data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width(), picture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->pixels().data());
  const auto& levels = picture->smallerLevels();
  for (std::size_t i = 0; i < levels.size(); ++i)
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_RGBA8, levels[i].width, levels[i].height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, levels[i].rgba.data());
  if (!levels.empty()) {  // made off the main thread: only uploaded here
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    SetSampling(picture->mipmaps);
  }
  u.texture.opaque = AllOpaque(picture->pixels().data(), picture->pixels().size() / 4);
  u.texture.width = picture->width();
  u.texture.height = picture->height();
  u.revision = picture->revision();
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
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = file.empty() ? nullptr : stbi_load(file.c_str(), &w, &h, &n, 4);
  if (pixels) {
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    SetSampling(true);
    t.width = w;
    t.height = h;
    t.opaque = n == 1 || n == 3 || AllOpaque(pixels, static_cast<std::size_t>(w) * h);
    stbi_image_free(pixels);
  } else {
    engine::Debug::LogWarning(
        "Image " + path + " could not be loaded" +
        (file.empty() ? std::string(": no such file") : std::string(": ") + stbi_failure_reason()));
  }
  return textures_.emplace(path, t).first->second;
}

}  // namespace sdl
