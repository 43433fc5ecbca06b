#pragma once
// The inner loop of cleaning: marks every vertex whose world position lies inside a world box.
// Positions come as three separate arrays (x, y, z) so the transform and the box test vectorise;
// the colour writes of a block of vertices are skipped when none of them is inside. The caller
// owns every array (nothing is allocated here).
#include <cstddef>
#include <cstdint>

#include "platform/engine/MathUtil.h"

namespace gameplay {

struct VertexColumns {
  const float* x;
  const float* y;
  const float* z;
};

// For each k < count: p = toWorld × (x[k], y[k], z[k]); when box contains p (faces included),
// dirty[k].a = 0, clean[k] = white and painted[k] = 1. Returns true when every painted[k] is set
// afterwards (flags set by earlier calls count; an empty mesh is all cleaned).
bool PaintVerticesInBox(VertexColumns positions, std::size_t count, const glm::mat4& toWorld,
                        const engine::Bounds& box, engine::Color* dirty, engine::Color* clean,
                        std::uint8_t* painted);

}  // namespace gameplay
