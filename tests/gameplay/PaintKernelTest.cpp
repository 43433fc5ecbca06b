#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "gameplay/PaintKernel.h"

using namespace engine;
using gameplay::PaintVerticesInBox;

namespace {
struct Columns {
  std::vector<float> x, y, z;
  explicit Columns(const std::vector<Vector3>& p) {
    for (const auto& v : p) x.push_back(v.x), y.push_back(v.y), z.push_back(v.z);
  }
  gameplay::VertexColumns view() const { return {x.data(), y.data(), z.data()}; }
};
struct PaintCase {
  Vector3 local;
  bool inside;
};
}  // namespace

TEST(PaintKernel, MarksExactlyTheVerticesInsideTheWorldBox) {
  // The mesh sits at (10, 1, 0), turned 90 degrees about Y and scaled by 2: local (x, y, z)
  // lands at world (10 + 2z, 1 + 2y, -2x).
  glm::mat4 m = glm::translate(glm::mat4(1), Vector3{10, 1, 0});
  m = glm::rotate(m, glm::radians(90.0f), Vector3{0, 1, 0});
  m = glm::scale(m, Vector3{2});
  const Bounds box{{9.5f, 0.5f, -1}, {10.5f, 1.5f, 1}};
  const std::vector<PaintCase> cases{
      {{0, 0, 0}, true},          // world (10, 1, 0)
      {{0, 0, 0.25f}, true},      // world x 10.5: on the face counts
      {{0, 0, 0.3f}, false},      // world x 10.6
      {{0.5f, 0, 0}, true},       // world z -1: on the face
      {{0.6f, 0, 0}, false},      // world z -1.2
      {{-0.4f, 0.2f, 0}, true},   // world (10, 1.4, 0.8)
      {{0, 0.3f, 0}, false},      // world y 1.6
      {{0, -0.3f, 0}, false},     // world y 0.4
      {{0.25f, 0, -0.2f}, true},  // local x would be outside without the rotation
  };
  // Repeated past one block of vertices, so the skipped colour writes are exercised too.
  std::vector<Vector3> pos;
  for (int rep = 0; rep < 5; ++rep)
    for (const auto& c : cases) pos.push_back(c.local);
  for (int rep = 0; rep < 20; ++rep) pos.push_back({3, 3, 3});  // a whole block outside
  std::vector<Color> dirty(pos.size(), Color{0.3f, 0.4f, 0.5f, 1});
  std::vector<Color> clean(pos.size(), colors::clear);
  std::vector<std::uint8_t> flags(pos.size(), 0);
  const Columns cols(pos);
  EXPECT_FALSE(PaintVerticesInBox(cols.view(), pos.size(), m, box, dirty.data(), clean.data(),
                                  flags.data()));
  for (std::size_t k = 0; k < pos.size(); ++k) {
    SCOPED_TRACE("vertex " + std::to_string(k));
    const bool inside = k < 5 * cases.size() && cases[k % cases.size()].inside;
    EXPECT_EQ(flags[k] != 0, inside);
    EXPECT_EQ(dirty[k], inside ? Color(0.3f, 0.4f, 0.5f, 0) : Color(0.3f, 0.4f, 0.5f, 1))
        << "only the dirty alpha changes";
    EXPECT_EQ(clean[k], inside ? colors::white : colors::clear);
  }
}

TEST(PaintKernel, ReportsAllCleanedOnlyWhenEveryFlagIsSetCountingEarlierFrames) {
  const std::vector<Vector3> pos{{0, 0, 0}, {5, 0, 0}};
  const Columns cols(pos);
  std::vector<Color> dirty(2, colors::white), clean(2, colors::clear);
  std::vector<std::uint8_t> flags{0, 0};
  const Bounds left{{-1, -1, -1}, {1, 1, 1}}, right{{4, -1, -1}, {6, 1, 1}};
  const glm::mat4 id(1);
  EXPECT_FALSE(
      PaintVerticesInBox(cols.view(), 2, id, left, dirty.data(), clean.data(), flags.data()));
  EXPECT_TRUE(
      PaintVerticesInBox(cols.view(), 2, id, right, dirty.data(), clean.data(), flags.data()));
  EXPECT_EQ(clean[0], colors::white) << "a painted vertex stays painted outside the box";
  EXPECT_TRUE(PaintVerticesInBox(cols.view(), 0, id, left, nullptr, nullptr, nullptr))
      << "an empty mesh has nothing left to clean";
}
