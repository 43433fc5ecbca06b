#pragma once
// Image files as GL textures, loaded once by path through stb_image. A file that cannot be read
// is logged once and drawn as no texture. Rows are kept as the file has them, top row first:
// drawing maps texture coordinate v = 1 to the image's top. In-memory pictures (engine
// Texture2D: decoded creatives, video frames) are uploaded on first draw, with the detail their
// place on screen reads, and again when their revision changes or a larger place reads more;
// their GL copies are freed once the picture itself is gone.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/MathUtil.h"

namespace engine {
class Texture2D;
}

namespace sdl {

struct Texture {
  unsigned id = 0;
  int width = 0;
  int height = 0;
  bool opaque = false;  // every pixel's alpha is 1
  // The size of the GL texture's full level, in texels, when it has smaller levels (0 × 0: it
  // has none).
  int mippedWidth = 0, mippedHeight = 0;
  std::uint64_t serial = 0;  // new with every upload of texels, never 0 once uploaded
  engine::Color mean{-1};    // the texels' average, when its levels go down to one (alpha < 0: not known)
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
  // The GL copy of picture, brought up to date, with the detail a draw over shownWidth ×
  // shownHeight pixels reads (0 × 0: all of it); no texture while it has no pixels. width and
  // height are the picture's own, whatever detail is uploaded.
  const Texture& Get(const std::shared_ptr<const engine::Texture2D>& picture, float shownWidth = 0,
                     float shownHeight = 0);
  // Frees the GL copies of pictures nobody holds any more (once a frame).
  void Sweep();

 private:
  struct Upload {
    std::weak_ptr<const engine::Texture2D> picture;
    Texture texture;
    std::uint64_t revision = 0;
    int level = 0;  // the picture's level uploaded as the texture's full size
    int uploadedWidth = 0, uploadedHeight = 0;
  };
  std::unordered_map<std::string, Texture> textures_;
  std::unordered_map<std::uint64_t, Upload> uploads_;
  Texture none_;
  std::uint64_t uploaded_ = 0;  // texel uploads so far
  std::filesystem::path Resolve(const std::string& path) const;
};

}  // namespace sdl
