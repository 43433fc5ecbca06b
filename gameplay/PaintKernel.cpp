#include "gameplay/PaintKernel.h"

#include <algorithm>

namespace gameplay {

bool PaintVerticesInBox(VertexColumns positions, std::size_t count, const glm::mat4& toWorld,
                        const engine::Bounds& box, engine::Color* dirty, engine::Color* clean,
                        std::uint8_t* painted) {
  // The affine part of the matrix as scalars; plain float views of the arrays, because glm's
  // vector types hide their members from the vectoriser. The caller's arrays never overlap.
  const float m00 = toWorld[0][0], m01 = toWorld[0][1], m02 = toWorld[0][2];
  const float m10 = toWorld[1][0], m11 = toWorld[1][1], m12 = toWorld[1][2];
  const float m20 = toWorld[2][0], m21 = toWorld[2][1], m22 = toWorld[2][2];
  const float tx = toWorld[3][0], ty = toWorld[3][1], tz = toWorld[3][2];
  const float minX = box.min.x, minY = box.min.y, minZ = box.min.z;
  const float maxX = box.max.x, maxY = box.max.y, maxZ = box.max.z;
  const float* __restrict X = positions.x;
  const float* __restrict Y = positions.y;
  const float* __restrict Z = positions.z;
  float* __restrict D = count ? &dirty[0].x : nullptr;
  float* __restrict C = count ? &clean[0].x : nullptr;
  std::uint8_t* __restrict F = painted;

  // Blocks of a part of a ring: the head covers a few of them, so most skip the colour writes.
  constexpr std::size_t kBlock = 16;
  alignas(16) float mask[kBlock];
  unsigned all = 1;
  for (std::size_t s = 0; s < count; s += kBlock) {
    const std::size_t n = std::min(kBlock, count - s);
    unsigned blockAll = 1, any = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const float x = X[s + k], y = Y[s + k], z = Z[s + k];
      const float wx = m00 * x + m10 * y + m20 * z + tx;
      const float wy = m01 * x + m11 * y + m21 * z + ty;
      const float wz = m02 * x + m12 * y + m22 * z + tz;
      const int in = static_cast<int>(wx >= minX) & static_cast<int>(wx <= maxX) &
                     static_cast<int>(wy >= minY) & static_cast<int>(wy <= maxY) &
                     static_cast<int>(wz >= minZ) & static_cast<int>(wz <= maxZ);
      mask[k] = static_cast<float>(in);
      any |= static_cast<unsigned>(in);
      const unsigned flag = F[s + k] | static_cast<unsigned>(in);
      F[s + k] = static_cast<std::uint8_t>(flag);
      blockAll &= flag;
    }
    all &= blockAll;
    if (!any) continue;
    float* __restrict d = D + 4 * s;
    float* __restrict c = C + 4 * s;
    // Blend by the 0/1 mask instead of branching per vertex.
    for (std::size_t k = 0; k < n; ++k) {
      const float in = mask[k], keep = 1.0f - in;
      d[4 * k + 3] *= keep;
      c[4 * k] = c[4 * k] * keep + in;
      c[4 * k + 1] = c[4 * k + 1] * keep + in;
      c[4 * k + 2] = c[4 * k + 2] * keep + in;
      c[4 * k + 3] = c[4 * k + 3] * keep + in;
    }
  }
  return all != 0;
}

}  // namespace gameplay
