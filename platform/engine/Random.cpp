#include "platform/engine/Random.h"

#include <algorithm>
#include <random>

namespace engine::Random {

namespace {
std::mt19937& Engine() {
  static std::mt19937 gen(1);
  return gen;
}
}  // namespace

void InitState(std::uint32_t seed) { Engine().seed(seed); }

int Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t r;
  do {
    r = Engine()();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float value() { return static_cast<float>(Engine()() / 4294967295.0); }

float Range(float minInclusive, float maxInclusive) {
  // Rounding of the span can land a hair past either end; the ends are promised inclusive.
  const float v = minInclusive + (maxInclusive - minInclusive) * value();
  const float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
  return std::clamp(v, lo, hi);
}

}  // namespace engine::Random
