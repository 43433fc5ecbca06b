#pragma once
// Screenshots: the frame read back from GL, written as PNG files at the times asked for.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sdl {

// An RGBA8 image, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Reads the current GL back buffer (width × height from the lower left) into a top-down image.
Image ReadFramebuffer(int width, int height);

// PNG bytes of image; empty when it has no pixels.
std::string EncodePng(const Image& image);
// Writes image as a PNG file (atomically: the old file stays whole on failure).
bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);

// The --screenshot FILE --at SECONDS pairs of a run. A shot is due on the first frame whose
// time has reached its moment; every shot is taken once, in order of time.
class ScreenshotSchedule {
 public:
  struct Shot {
    std::string file;
    double at = 0;
  };
  void Add(std::string file, double atSeconds);
  // Removes and returns the shots due at time now (time order; ties in the order added).
  std::vector<Shot> TakeDue(double now);
  bool empty() const { return shots_.empty(); }
  // The latest moment of any pending shot (0 when none).
  double lastMoment() const;

 private:
  std::vector<Shot> shots_;  // kept sorted by time, stable
};

}  // namespace sdl
