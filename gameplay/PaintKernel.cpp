#include "gameplay/PaintKernel.h"

#include <algorithm>
#include <cmath>

namespace gameplay {

namespace {
// Slightly larger than the exact box: rounding may only let a block through, never skip one that
// holds a vertex on the box's face.
engine::Vector3 Padded(engine::Vector3 halfSize) { return halfSize * 1.0001f + engine::Vector3{1e-5f}; }

// Whether the local box, taken through the affine matrix (rows of its magnitudes in a), misses the
// world box.
// Inlined into the block loop, so that the matrix stays in registers across blocks.
[[gnu::always_inline]] inline bool Misses(const glm::mat4& m, const glm::mat3& a, engine::Vector3 c, engine::Vector3 e,
                                          engine::Vector3 boxCentre, engine::Vector3 boxExtent) {
  const float cx = m[0][0] * c.x + m[1][0] * c.y + m[2][0] * c.z + m[3][0];
  const float cy = m[0][1] * c.x + m[1][1] * c.y + m[2][1] * c.z + m[3][1];
  const float cz = m[0][2] * c.x + m[1][2] * c.y + m[2][2] * c.z + m[3][2];
  const float ex = a[0][0] * e.x + a[1][0] * e.y + a[2][0] * e.z;
  const float ey = a[0][1] * e.x + a[1][1] * e.y + a[2][1] * e.z;
  const float ez = a[0][2] * e.x + a[1][2] * e.y + a[2][2] * e.z;
  return std::abs(cx - boxCentre.x) > ex + boxExtent.x || std::abs(cy - boxCentre.y) > ey + boxExtent.y ||
         std::abs(cz - boxCentre.z) > ez + boxExtent.z;
}
}  // namespace

BlockBox BuildVertexBlocks(VertexColumns positions, std::size_t count, std::vector<engine::Vector3>& centre,
                           std::vector<engine::Vector3>& extent) {
  const std::size_t blocks = (count + kPaintBlock - 1) / kPaintBlock;
  centre.resize(blocks);
  extent.resize(blocks);
  engine::Vector3 allLo{0}, allHi{0};
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t s = b * kPaintBlock, e = std::min(count, s + kPaintBlock);
    engine::Vector3 lo{positions.x[s], positions.y[s], positions.z[s]}, hi = lo;
    for (std::size_t k = s + 1; k < e; ++k) {
      const engine::Vector3 p{positions.x[k], positions.y[k], positions.z[k]};
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    centre[b] = (lo + hi) * 0.5f;
    extent[b] = Padded((hi - lo) * 0.5f);
    allLo = b == 0 ? centre[b] - extent[b] : glm::min(allLo, centre[b] - extent[b]);
    allHi = b == 0 ? centre[b] + extent[b] : glm::max(allHi, centre[b] + extent[b]);
  }
  return {(allLo + allHi) * 0.5f, Padded((allHi - allLo) * 0.5f)};
}

bool PaintVerticesInBox(VertexColumns positions, std::size_t count, const glm::mat4& toWorld, const engine::Bounds& box,
                        engine::Color* dirty, engine::Color* clean, std::uint8_t* painted, const VertexBlocks* blocks,
                        bool* newlyPainted) {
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

  const engine::Vector3 boxCentre = box.center(), boxExtent = box.extents();
  const glm::mat4 world = toWorld;  // a local copy: the colour writes cannot alias it
  const glm::mat3 magnitudes{glm::abs(glm::vec3(toWorld[0])), glm::abs(glm::vec3(toWorld[1])),
                             glm::abs(glm::vec3(toWorld[2]))};
  if (blocks && blocks->whole &&
      Misses(world, magnitudes, blocks->whole->centre, blocks->whole->extent, boxCentre, boxExtent)) {
    // Nothing is painted: what is left to say is whether earlier calls painted everything.
    if (newlyPainted) *newlyPainted = false;
    return std::find(painted, painted + count, std::uint8_t{0}) == painted + count;
  }

  // Blocks of a part of a ring: the head covers a few of them, so most skip the colour writes.
  constexpr std::size_t kBlock = kPaintBlock;
  alignas(16) float mask[kBlock];
  unsigned all = 1, fresh = 0;
  for (std::size_t s = 0; s < count; s += kBlock) {
    const std::size_t n = std::min(kBlock, count - s);
    unsigned blockAll = 1, any = 0;
    if (blocks) {
      // The block's world box: centre transformed, half size through the matrix's magnitudes.
      if (Misses(world, magnitudes, blocks->centre[s / kBlock], blocks->extent[s / kBlock], boxCentre, boxExtent)) {
        // Once one flag is unset the answer is known: no need to read the rest.
        if (all)
          for (std::size_t k = 0; k < n; ++k) all &= F[s + k];
        continue;
      }
    }
    for (std::size_t k = 0; k < n; ++k) {
      const float x = X[s + k], y = Y[s + k], z = Z[s + k];
      const float wx = m00 * x + m10 * y + m20 * z + tx;
      const float wy = m01 * x + m11 * y + m21 * z + ty;
      const float wz = m02 * x + m12 * y + m22 * z + tz;
      const int in = static_cast<int>(wx >= minX) & static_cast<int>(wx <= maxX) & static_cast<int>(wy >= minY) &
                     static_cast<int>(wy <= maxY) & static_cast<int>(wz >= minZ) & static_cast<int>(wz <= maxZ);
      const unsigned old = F[s + k];
      const unsigned isNew = static_cast<unsigned>(in) & (old ^ 1u);
      mask[k] = static_cast<float>(isNew);
      any |= isNew;
      const unsigned flag = old | static_cast<unsigned>(in);
      F[s + k] = static_cast<std::uint8_t>(flag);
      blockAll &= flag;
    }
    all &= blockAll;
    fresh |= any;
    // Under a head that stays over a plate, most vertices inside were painted in earlier frames.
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
  if (newlyPainted) *newlyPainted = fresh != 0;
  return all != 0;
}

}  // namespace gameplay
