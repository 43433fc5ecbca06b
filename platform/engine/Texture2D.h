#pragma once
// A picture in memory, RGBA8 with rows top first, that raw images show (house-ad creatives, video
// frames). It lives on the main thread; the window backend uploads it to the GPU when it first
// draws it and again whenever its revision changes. Shared by whoever shows it.
#include <cstdint>
#include <vector>

namespace engine {

class Texture2D {
 public:
  enum class State { Loading, Ready, Failed };

  Texture2D();
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  // Unique for the run: the backend keys its GPU copy by it.
  std::uint64_t id() const { return id_; }
  // Bumped by every SetPixels; 0 while no pixels have arrived.
  std::uint64_t revision() const { return revision_; }
  State state() const { return state_; }
  bool ready() const { return state_ == State::Ready; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Whether the backend should build smaller copies for drawing it far below its size (pictures);
  // frames that change every few milliseconds skip them.
  bool mipmaps = true;
  // Ready-made smaller copies (each half the size of the one before, down to 1 × 1), made off
  // the main thread; without them the backend builds its own when mipmaps is set.
  struct Level {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
  };
  const std::vector<Level>& smallerLevels() const { return levels_; }

  // rgba holds width × height × 4 bytes.
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba, std::vector<Level> smaller = {});
  // Writes into the existing pixels (same size) without reallocating: a video's next frame.
  std::vector<std::uint8_t>& BeginOverwrite() { return pixels_; }
  void EndOverwrite() { ++revision_; }
  void MarkFailed() { state_ = State::Failed; }

 private:
  std::uint64_t id_;
  std::uint64_t revision_ = 0;
  State state_ = State::Loading;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::vector<Level> levels_;
};

}  // namespace engine
