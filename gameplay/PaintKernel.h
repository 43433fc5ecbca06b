#pragma once
// The inner loop of cleaning: marks every vertex whose world position lies inside a world box.
// Positions come as three separate arrays (x, y, z) so the transform and the box test vectorise;
// the colour writes of a block of vertices are skipped when none of them is inside. With the
// blocks' local boxes, a block whose box misses the world box is skipped whole. The caller owns
// every array (nothing is allocated here).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace gameplay {

struct VertexColumns {
  const float* x;
  const float* y;
  const float* z;
};

// Vertices are handled in blocks of this many, in index order.
inline constexpr std::size_t kPaintBlock = 16;

// A local box as centre and half size.
struct BlockBox {
  engine::Vector3 centre{0}, extent{0};
};

// Local boxes of each block of kPaintBlock vertices (the last one may be shorter), as centre and
// half size, one entry per block; and, when given, one box around all of them, so that a mesh
// away from the head (most frames) is passed over in one test.
struct VertexBlocks {
  const engine::Vector3* centre;
  const engine::Vector3* extent;
  const BlockBox* whole = nullptr;
};

// Fills centre and extent (resized to the block count, capacity reused) for the positions and
// returns the box around every block.
BlockBox BuildVertexBlocks(VertexColumns positions, std::size_t count, std::vector<engine::Vector3>& centre,
                           std::vector<engine::Vector3>& extent);

// For each k < count: p = toWorld × (x[k], y[k], z[k]); when box contains p (faces included) and
// painted[k] is 0, dirty[k].a = 0, clean[k] = white and painted[k] = 1 (flags hold 0 or 1; the
// colours of a vertex painted before are already those and are not written again). Returns true when
// every painted[k] is set afterwards (flags set by earlier calls count; an empty mesh is all
// cleaned). blocks, when given, must come from BuildVertexBlocks over the same positions; the
// result is the same. newlyPainted, when given, is set to whether some painted[k] went from 0 to
// 1 (the only case in which the colours change, as they follow the flags).
bool PaintVerticesInBox(VertexColumns positions, std::size_t count, const glm::mat4& toWorld, const engine::Bounds& box,
                        engine::Color* dirty, engine::Color* clean, std::uint8_t* painted,
                        const VertexBlocks* blocks = nullptr, bool* newlyPainted = nullptr);

}  // namespace gameplay
