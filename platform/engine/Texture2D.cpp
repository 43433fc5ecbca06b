/*
 * Numbers each texture from a shared atomic counter starting at 1, and swaps in whole pictures,
 * raising the revision each time.
 */
#include "platform/engine/Texture2D.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> nextId{1};
}

Texture2D::Texture2D() : id_(nextId++) {}

void Texture2D::SetPixels(int width, int height, std::vector<std::uint8_t> rgba, std::vector<Level> smaller) {
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  levels_ = std::move(smaller);
  state_ = State::Ready;
  ++revision_;
}

}  // namespace engine
