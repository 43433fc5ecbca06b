#pragma once
// The engine's image decoder for PNG and JPEG pictures (other formats are refused). Decoding a
// picture from disk happens on the background thread; the main thread only receives the pixels.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Texture2D.h"

namespace engine {

// Larger pictures are refused from their header, before any pixel memory is taken.
inline constexpr int kMaxImageSide = 4096;
// Larger files are refused before they are read.
inline constexpr std::uintmax_t kMaxImageFileBytes = 64u << 20;

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;         // width × height × 4, rows top first
  std::string error;                      // why it failed; empty on success
  std::vector<Texture2D::Level> smaller;  // MakeSmallerLevels' copies, when asked for
  bool ok() const { return error.empty(); }
};

// Fills image.smaller with the halved copies down to 1 × 1 (2 × 2 box filter), so the main thread
// uploads them instead of making them.
void MakeSmallerLevels(DecodedImage& image);

// Decodes a whole image file held in memory. Safe on any thread; never throws for bad bytes.
DecodedImage DecodeImage(std::string_view bytes, int maxSide = kMaxImageSide);
// Reads and decodes a file (on the calling thread).
DecodedImage DecodeImageFile(const std::filesystem::path& path);

// A texture that fills itself in a later frame: the file is read and decoded on the background
// thread and the pixels handed over on the main thread (BackgroundWork). A file that cannot be
// decoded leaves the texture Failed and logs one warning that names the file.
std::shared_ptr<Texture2D> LoadTextureAsync(const std::filesystem::path& path);
// A file that LoadTextureAsync failed to decode in this run (so callers can pass it over).
bool IsKnownUndecodable(const std::filesystem::path& path);
// Forgets that: the file was deleted, and one written there later is a new file.
void ForgetUndecodable(const std::filesystem::path& path);

}  // namespace engine
