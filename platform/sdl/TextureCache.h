#pragma once
// Image files as GL textures, loaded once by path through stb_image. A file that cannot be read
// is logged once and drawn as no texture. Rows are kept as the file has them, top row first:
// drawing maps texture coordinate v = 1 to the image's top.
#include <filesystem>
#include <string>
#include <unordered_map>

namespace sdl {

struct Texture {
  unsigned id = 0;
  int width = 0;
  int height = 0;
};

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // path: an absolute file, or one under the resources folder or the persistent data folder,
  // with or without ".png". Empty path: no texture.
  const Texture& Get(const std::string& path);

 private:
  std::unordered_map<std::string, Texture> textures_;
  Texture none_;
  std::filesystem::path Resolve(const std::string& path) const;
};

}  // namespace sdl
