#include "platform/engine/ImageDecoder.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>

#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Debug.h"

namespace engine {

namespace {
// Whether every chunk of a PNG file lies inside the file. The image library grows its buffer to
// a chunk's declared length before it looks for the bytes, so a 100-byte file claiming a 2 GB
// chunk would take 2 GB.
bool PngChunksFit(std::string_view bytes) {
  std::size_t at = 8;  // past the signature
  while (at + 12 <= bytes.size()) {
    const auto byte = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(bytes[at + i])); };
    const std::uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (length > bytes.size() - at - 12) return false;
    if (bytes.substr(at + 4, 4) == "IEND") return true;
    at += 12 + length;
  }
  return true;  // a file cut short inside a chunk header: the library reports it as damaged
}
}  // namespace

DecodedImage DecodeImage(std::string_view bytes, int maxSide) {
  DecodedImage out;
  if (bytes.empty()) {
    out.error = "empty file";
    return out;
  }
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    out.error = "file too large";
    return out;
  }
  // Pictures come as PNG or JPEG. The image library's other readers are not given downloaded
  // bytes: its 16-bit PNM reader, for one, reads past the end of a short file.
  if (bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8) && bytes.substr(0, 3) != "\xFF\xD8\xFF") {
    out.error = "not an image (neither PNG nor JPEG)";
    return out;
  }
  if (bytes[0] == '\x89' && !PngChunksFit(bytes)) {
    out.error = "damaged image (a chunk runs past the end of the file)";
    return out;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
    out.error = std::string("not an image (") + stbi_failure_reason() + ")";
    return out;
  }
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    out.error = "image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than " +
                std::to_string(maxSide) + "x" + std::to_string(maxSide);
    return out;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!pixels) {
    out.error = std::string("damaged image (") + stbi_failure_reason() + ")";
    return out;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return out;
}

void MakeSmallerLevels(DecodedImage& image) {
  image.smaller.clear();
  int w = image.width, h = image.height;
  const std::vector<std::uint8_t>* src = &image.rgba;
  while (w > 1 || h > 1) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    Texture2D::Level level{nw, nh, std::vector<std::uint8_t>(static_cast<std::size_t>(nw) * nh * 4)};
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int px, int py) { return (*src)[(static_cast<std::size_t>(py) * w + px) * 4 + c]; };
          level.rgba[(static_cast<std::size_t>(y) * nw + x) * 4 + c] =
              static_cast<std::uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
        }
      }
    image.smaller.push_back(std::move(level));
    src = &image.smaller.back().rgba;
    w = nw;
    h = nh;
  }
}

DecodedImage DecodeImageFile(const std::filesystem::path& path) {
  DecodedImage out;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    out.error = "cannot be read (" + ec.message() + ")";
    return out;
  }
  if (size > kMaxImageFileBytes) {
    out.error = "file of " + std::to_string(size) + " bytes is too large for a picture";
    return out;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    out.error = "cannot be read";
    return out;
  }
  return DecodeImage(bytes);
}

namespace {
std::set<std::filesystem::path>& Undecodable() {
  static std::set<std::filesystem::path> files;
  return files;
}
}  // namespace

bool IsKnownUndecodable(const std::filesystem::path& path) { return Undecodable().count(path) > 0; }
void ForgetUndecodable(const std::filesystem::path& path) { Undecodable().erase(path); }

std::shared_ptr<Texture2D> LoadTextureAsync(const std::filesystem::path& path) {
  auto texture = std::make_shared<Texture2D>();
  std::weak_ptr<Texture2D> target = texture;
  BackgroundWork::Run<DecodedImage>(
      [path] {
        DecodedImage image = DecodeImageFile(path);
        if (image.ok()) MakeSmallerLevels(image);
        return image;
      },
      [target, path](DecodedImage image) {
        auto t = target.lock();
        if (!image.ok()) {
          if (t) t->MarkFailed();
          Undecodable().insert(path);
          Debug::LogWarning("Image " + path.string() + " could not be decoded: " + image.error);
          return;
        }
        if (t) t->SetPixels(image.width, image.height, std::move(image.rgba), std::move(image.smaller));
      });
  return texture;
}

}  // namespace engine
