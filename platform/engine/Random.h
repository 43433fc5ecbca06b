#pragma once
// Seeded uniform random numbers, one stream for the process (--seed makes a run repeatable).
#include <cstdint>

namespace engine::Random {
void InitState(std::uint32_t seed);
// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
// Float in [0, 1].
float value();
}  // namespace engine::Random
