/*
 * Checks the generated plate meshes for every kind that PlateKinds lists. Each definition is built
 * afresh and its vertices, normals and triangles are compared with what its ring and segment
 * counts and its radius demand.
 */
#include <gtest/gtest.h>

#include <set>

#include "scenes/PlateShapes.h"

using namespace scenes;

TEST(PlateShapes, FiveDistinctKindsOfAFewHundredToAFewThousandVertices) {
  ASSERT_EQ(PlateKinds().size(), 5u);
  std::set<std::size_t> counts;
  for (const PlateShapeDef& def : PlateKinds()) {
    SCOPED_TRACE(def.name);
    const PlateShape s = BuildPlateShape(def);
    // One centre vertex plus one vertex per segment on each ring: 10 rings of 36 segments would
    // give 361.
    EXPECT_EQ(s.vertices.size(), static_cast<std::size_t>(1 + def.rings * def.segments));
    EXPECT_GE(s.vertices.size(), 300u);
    EXPECT_LE(s.vertices.size(), 5000u);
    EXPECT_EQ(s.normals.size(), s.vertices.size());
    // The set drops duplicates, so it reaches five entries only if no two kinds share a count.
    counts.insert(s.vertices.size());
    float maxR = 0;
    for (const auto& v : s.vertices) maxR = std::max(maxR, std::hypot(v.x, v.z));
    EXPECT_NEAR(maxR, def.radius, 1e-4) << "the rim is the outermost ring";
    EXPECT_LE(def.radius, 0.35f) << "keeps the gap between platforms clear";
  }
  EXPECT_EQ(counts.size(), 5u) << "each kind has its own vertex count";
}

TEST(PlateShapes, TrianglesCoverTheSurfaceFacingUpWithValidIndices) {
  for (const PlateShapeDef& def : PlateKinds()) {
    SCOPED_TRACE(def.name);
    const PlateShape s = BuildPlateShape(def);
    ASSERT_EQ(s.triangles.size() % 3, 0u);
    // A closed disc of revolution: segments (fan) + 2 × segments × (rings − 1) triangles.
    EXPECT_EQ(s.triangles.size() / 3, static_cast<std::size_t>(def.segments + 2 * def.segments * (def.rings - 1)));
    std::vector<int> uses(s.vertices.size(), 0);
    for (std::size_t i = 0; i < s.triangles.size(); i += 3) {
      const int a = s.triangles[i], b = s.triangles[i + 1], c = s.triangles[i + 2];
      // These bounds are asserted, not just expected, because the indices are used on the arrays
      // right below.
      ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0);
      ASSERT_LT(static_cast<std::size_t>(std::max({a, b, c})), s.vertices.size());
      ++uses[a], ++uses[b], ++uses[c];
      // The sign of y follows the winding: swapping b and c would flip it. A triangle without area
      // gives 0 and fails too.
      const auto n = glm::cross(s.vertices[b] - s.vertices[a], s.vertices[c] - s.vertices[a]);
      EXPECT_GT(n.y, 0.0f) << "triangle " << i / 3 << " faces down";
    }
    // A count of zero would mean a vertex that no triangle uses.
    for (int u : uses) EXPECT_GT(u, 0);
    for (const auto& n : s.normals) EXPECT_GT(n.y, 0.0f);
  }
}
