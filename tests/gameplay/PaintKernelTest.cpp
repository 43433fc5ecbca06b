#include <gtest/gtest.h>

#include <cmath>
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
  EXPECT_FALSE(PaintVerticesInBox(cols.view(), pos.size(), m, box, dirty.data(), clean.data(), flags.data()));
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
  EXPECT_FALSE(PaintVerticesInBox(cols.view(), 2, id, left, dirty.data(), clean.data(), flags.data()));
  EXPECT_TRUE(PaintVerticesInBox(cols.view(), 2, id, right, dirty.data(), clean.data(), flags.data()));
  EXPECT_EQ(clean[0], colors::white) << "a painted vertex stays painted outside the box";
  EXPECT_TRUE(PaintVerticesInBox(cols.view(), 0, id, left, nullptr, nullptr, nullptr))
      << "an empty mesh has nothing left to clean";
}

// The painter uploads the colours only when this says something new was painted.
TEST(PaintKernel, SaysWhetherAnyVertexWasNewlyPainted) {
  const std::vector<Vector3> pos{{0, 0, 0}, {5, 0, 0}};
  const Columns cols(pos);
  std::vector<Color> dirty(2, colors::white), clean(2, colors::clear);
  std::vector<std::uint8_t> flags{0, 0};
  const Bounds left{{-1, -1, -1}, {1, 1, 1}}, nowhere{{20, 20, 20}, {21, 21, 21}};
  const glm::mat4 id(1);
  struct Step {
    const Bounds* box;
    bool fresh;
  };
  for (const Step& s : {Step{&left, true}, Step{&left, false}, Step{&nowhere, false}}) {
    bool fresh = !s.fresh;
    PaintVerticesInBox(cols.view(), 2, id, *s.box, dirty.data(), clean.data(), flags.data(), nullptr, &fresh);
    EXPECT_EQ(fresh, s.fresh);
  }
}

TEST(PaintKernel, SkippingBlocksByTheirBoxesPaintsExactlyWhatTheFullTestPaints) {
  // A real plate shape under many placements of the head and the plate, some with the head's
  // faces running through vertices, compared vertex by vertex with the unculled loop.
  std::vector<Vector3> pos;
  for (int ring = 0; ring <= 20; ++ring)
    for (int s = 0; s < 37; ++s) {
      const float r = 0.35f * ring / 20, a = 6.2831853f * s / 37;
      pos.push_back({r * std::cos(a), 0.01f * ring, r * std::sin(a)});
    }
  const Columns cols(pos);
  std::vector<Vector3> centre, extent;
  const gameplay::BlockBox whole = gameplay::BuildVertexBlocks(cols.view(), pos.size(), centre, extent);
  ASSERT_EQ(centre.size(), (pos.size() + gameplay::kPaintBlock - 1) / gameplay::kPaintBlock);
  const gameplay::VertexBlocks blocks{centre.data(), extent.data(), &whole};
  int painted = 0, skippedSomewhere = 0;
  for (int step = 0; step < 60; ++step) {
    const float x = -0.5f + step * (1.0f / 59);
    glm::mat4 m = glm::translate(glm::mat4(1), Vector3{x, 0.9f, 0.01f * (step % 5)});
    m = glm::rotate(m, 0.13f * step, Vector3{0, 1, 0});
    m = glm::rotate(m, 0.02f * (step % 3), Vector3{1, 0, 0});
    // The head's x faces pass exactly through a vertex every few steps.
    const Vector3 onFace = Vector3(m * glm::vec4(pos[step * 7 % pos.size()], 1));
    // Every fifth step the head is raised clear of the plate (its rim tops out near y 1.11).
    const float lift = step % 5 == 4 ? 0.27f : 0.0f;
    const Bounds head{{onFace.x, 0.85f + lift, -0.4f}, {onFace.x + 0.1f, 1.85f + lift, 0.4f}};
    std::vector<Color> d1(pos.size(), colors::white), c1(pos.size(), colors::clear);
    std::vector<Color> d2 = d1, c2 = c1;
    std::vector<std::uint8_t> f1(pos.size(), 0), f2(pos.size(), 0);
    f1[3] = f2[3] = 1;  // a flag from an earlier frame
    const bool all1 = PaintVerticesInBox(cols.view(), pos.size(), m, head, d1.data(), c1.data(), f1.data());
    const bool all2 = PaintVerticesInBox(cols.view(), pos.size(), m, head, d2.data(), c2.data(), f2.data(), &blocks);
    ASSERT_EQ(f1, f2) << "step " << step;
    ASSERT_EQ(d1, d2);
    ASSERT_EQ(c1, c2);
    ASSERT_EQ(all1, all2);
    int n = 0;
    for (auto f : f1) n += f;
    painted += n > 1;
    skippedSomewhere += n < static_cast<int>(pos.size()) / 2;
  }
  EXPECT_GT(painted, 20) << "the head crossed the plate";
  EXPECT_GT(skippedSomewhere, 20);
}

TEST(PaintKernel, APlateAwayFromTheHeadIsPassedOverAndStillSaysWhetherItIsAllCleaned) {
  std::vector<Vector3> pos;
  for (int k = 0; k < 40; ++k) pos.push_back({0.01f * k, 0, 0});
  const Columns cols(pos);
  std::vector<Vector3> centre, extent;
  const gameplay::BlockBox whole = gameplay::BuildVertexBlocks(cols.view(), pos.size(), centre, extent);
  const gameplay::VertexBlocks blocks{centre.data(), extent.data(), &whole};
  const Bounds farAway{{5, -1, -1}, {6, 1, 1}};
  for (const bool oneLeft : {false, true}) {
    std::vector<Color> dirty(pos.size(), colors::white), clean(pos.size(), colors::clear);
    std::vector<std::uint8_t> flags(pos.size(), 1);
    if (oneLeft) flags[33] = 0;
    bool fresh = true;
    EXPECT_EQ(PaintVerticesInBox(cols.view(), pos.size(), glm::mat4(1), farAway, dirty.data(), clean.data(),
                                 flags.data(), &blocks, &fresh),
              !oneLeft);
    EXPECT_FALSE(fresh);
    EXPECT_EQ(clean, std::vector<Color>(pos.size(), colors::clear)) << "nothing painted";
  }
}
