// The deformation tool on small meshes: the split, the push-out of a picked triangle's corners,
// the outline, the colours and what a pick ignores.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DebugLines.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "tools/meshtool/ExampleClass.h"

using namespace engine;
using meshtool::ExampleClass;

namespace {

// A hexagonal pyramid seen from the camera: the apex (shared by all six triangles) stands out
// towards -Z, the six rim corners are each shared by two triangles. Off the local origin, so
// every corner moves when pushed out.
Mesh Pyramid() {
  const Vector3 apex{0.3f, 0.2f, -0.5f};
  std::vector<Vector3> v = {apex};
  for (int k = 0; k < 6; ++k) {
    const float a = glm::radians(60.0f * k);
    v.push_back({0.3f + std::cos(a), 0.2f + std::sin(a), 0});
  }
  std::vector<int> t;
  for (int k = 0; k < 6; ++k) t.insert(t.end(), {0, 1 + (k + 1) % 6, 1 + k});
  Mesh m;
  m.name = "pyramid";
  m.SetVertices(v);
  m.SetTriangles(t);
  m.RecalculateNormals();
  return m;
}

struct ToolFixture : ::testing::Test {
  World world;
  Camera* camera = nullptr;
  ExampleClass* tool = nullptr;
  MeshFilter* filter = nullptr;
  GameObject* meshObject = nullptr;

  void SetUp() override {
    Screen::SetSize(400, 400);
    Debug::SetEcho(false);
    meshObject = &GameObject::Create("Mesh");
    meshObject->transform().SetPosition({0.5f, -0.25f, 1});
    filter = &meshObject->AddComponent<MeshFilter>();
    filter->SetMesh(Pyramid());
    meshObject->AddComponent<MeshCollider>();
    GameObject& cam = GameObject::Create("Camera");
    cam.transform().SetPosition({0, 0, -5});
    camera = &cam.AddComponent<Camera>();
    tool = &cam.AddComponent<ExampleClass>();
    tool->meshFilter = filter;
    tool->meshTransform = &meshObject->transform();
    tool->startColor = {0.2f, 0.4f, 0.6f, 1};
  }
  void TearDown() override {
    Screen::SetSize(720, 1280);
    Debug::SetEcho(true);
  }

  // The screen point over the middle of triangle k of the (split) mesh as it stands now.
  Vector2 Over(int k) const {
    const Mesh& m = filter->mesh();
    const auto& t = m.triangles();
    const Vector3 c = (m.vertices()[t[k * 3]] + m.vertices()[t[k * 3 + 1]] + m.vertices()[t[k * 3 + 2]]) / 3.0f;
    return Vector2(camera->WorldToScreenPoint(meshObject->transform().TransformPoint(c)));
  }
  // One frame with the pointer at p; returns the vertices it moved.
  int Frame(Vector2 p) {
    Input::SetPointerState(p, false);
    world.Step(1.0 / 60);
    return tool->movedLastFrame();
  }
  // Runs the first frame (the split) with the pointer off the mesh.
  void SetUpTool() { ASSERT_EQ(Frame({1, 1}), 0); }
};

}  // namespace

TEST(NoSharedVertex, GivesEveryCornerItsOwnVertexInTriangleOrder) {
  struct Case {
    const char* name;
    bool uv;
    std::vector<int> triangles;
  };
  // The last case leaves vertices 1, 2, 5 and 6 unused: fewer corners than old vertices.
  const Case cases[] = {{"with uv", true, {}}, {"without uv", false, {}}, {"unused vertices", true, {0, 4, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m = Pyramid();
    if (!c.triangles.empty()) m.SetTriangles(c.triangles);
    std::vector<Vector2> uv;
    for (int i = 0; i < m.vertexCount(); ++i) uv.push_back({0.1f * i, 1 - 0.1f * i});
    if (c.uv) m.SetUVs(uv);
    const Mesh before = m;
    ExampleClass::NoSharedVertex(m);

    const auto& old = before.triangles();
    ASSERT_EQ(m.vertexCount(), static_cast<int>(old.size()));
    for (std::size_t i = 0; i < old.size(); ++i) {
      EXPECT_EQ(m.triangles()[i], static_cast<int>(i));
      EXPECT_EQ(m.vertices()[i], before.vertices()[old[i]]);
      EXPECT_EQ(m.normals()[i], before.normals()[old[i]]);
      EXPECT_EQ(m.uv()[i], c.uv ? uv[old[i]] : Vector2{0});
    }
  }
}

TEST_F(ToolFixture, FirstFrameSplitsAndColoursBothMeshes) {
  GameObject& big = GameObject::Create("Big");
  MeshFilter& bigFilter = big.AddComponent<MeshFilter>();
  bigFilter.SetMesh(Pyramid());
  tool->bigMeshFilter = &bigFilter;
  SetUpTool();

  EXPECT_EQ(tool->cam.get(), camera);
  for (const MeshFilter* f : {filter, &bigFilter}) {
    ASSERT_EQ(f->mesh().vertexCount(), 18);
    EXPECT_EQ(f->mesh().colors(), std::vector<Color>(18, tool->startColor));
  }
  EXPECT_EQ(tool->verticesStart, filter->mesh().vertices());
  EXPECT_EQ(tool->changed, std::vector<bool>(18, false));
}

TEST_F(ToolFixture, APickMovesEveryCopyOfTheTrianglesCornersOnceAndRecomputesNormals) {
  SetUpTool();
  const std::vector<Vector3> start = filter->mesh().vertices();
  // Triangle 2's corners: the apex (six copies) and two rim corners (two copies each).
  ASSERT_EQ(Frame(Over(2)), 6 + 2 + 2);

  const Mesh& m = filter->mesh();
  const Vector3 apex = start[6];
  int apexCopies = 0;
  for (int i = 0; i < 18; ++i) {
    const bool corner = start[i] == apex || start[i] == start[7] || start[i] == start[8];
    EXPECT_EQ(m.vertices()[i], corner ? start[i] * 2.0f : start[i]) << "vertex " << i;
    EXPECT_EQ(tool->changed[i], corner) << "vertex " << i;
    apexCopies += start[i] == apex && m.vertices()[i] == apex * 2.0f;
  }
  EXPECT_EQ(apexCopies, 6) << "the surface must not tear at the shared apex";
  // No vertex is shared any more, so each triangle's normals are its own face's.
  for (int k = 0; k < 6; ++k) {
    const Vector3 a = m.vertices()[k * 3], b = m.vertices()[k * 3 + 1], c = m.vertices()[k * 3 + 2];
    const Vector3 face = glm::normalize(glm::cross(b - a, c - a));
    for (int j = 0; j < 3; ++j) EXPECT_LT(glm::length(m.normals()[k * 3 + j] - face), 1e-5f) << k;
  }

  // The same triangle again: all its corners are marked, nothing moves.
  const std::vector<Vector3> after = m.vertices();
  EXPECT_EQ(Frame(Over(2)), 0);
  EXPECT_EQ(m.vertices(), after);
  // A neighbour shares the apex and one rim corner: only its third corner's two copies move.
  EXPECT_EQ(Frame(Over(3)), 2);
}

TEST_F(ToolFixture, ThePickedTriangleIsOutlinedInRedForThatFrameOnly) {
  tool->addPoint = true;
  SetUpTool();
  const Mesh& m = filter->mesh();
  const Vector3 corners[3] = {m.vertices()[3], m.vertices()[4], m.vertices()[5]};
  ASSERT_GT(Frame(Over(1)), 0);

  const Transform& t = meshObject->transform();
  const auto lines = world.debugLines().ForFrame(world.frameCount());
  ASSERT_EQ(lines.size(), 3u);
  // Traced through the corners as they were before the push, first to second to third to first.
  for (int i = 0; i < 3; ++i) {
    EXPECT_LT(glm::length(lines[i].start - t.TransformPoint(corners[i])), 1e-5f) << i;
    EXPECT_LT(glm::length(lines[i].end - t.TransformPoint(corners[(i + 1) % 3])), 1e-5f) << i;
    EXPECT_EQ(lines[i].color, (Color{1, 0, 0, 1}));
  }
  EXPECT_LT(glm::length(tool->point - t.TransformPoint(corners[0])), 1e-5f);

  Frame({1, 1});
  EXPECT_TRUE(world.debugLines().ForFrame(world.frameCount()).empty());
}

TEST_F(ToolFixture, AHitOnABoxColliderPicksNothing) {
  SetUpTool();
  const Vector2 p = Over(0);
  GameObject& shield = GameObject::Create("Shield");
  shield.transform().SetPosition({0, 0, -2});
  shield.AddComponent<BoxCollider>().size = {10, 10, 0.1f};
  const std::vector<Vector3> before = filter->mesh().vertices();

  EXPECT_EQ(Frame(p), 0);
  EXPECT_EQ(filter->mesh().vertices(), before);
  EXPECT_TRUE(world.debugLines().ForFrame(world.frameCount()).empty());

  shield.SetActive(false);
  EXPECT_GT(Frame(p), 0) << "with the box gone, the same pointer picks the mesh";
}

TEST_F(ToolFixture, ABigMeshOfAnotherShapeKeepsItsColoursAndTheToolStillPicks) {
  GameObject& big = GameObject::Create("Big");
  MeshFilter& bigFilter = big.AddComponent<MeshFilter>();
  Mesh quad;
  quad.SetVertices(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  quad.SetTriangles(std::vector<int>{0, 1, 2});
  bigFilter.SetMesh(quad);
  tool->bigMeshFilter = &bigFilter;
  LogCapture log;
  SetUpTool();
  EXPECT_TRUE(log.Contains("bigMeshFilter has 3 vertices")) << "the mismatch is reported";
  EXPECT_EQ(bigFilter.mesh().colors(), std::vector<Color>(3, tool->startColor));
  EXPECT_EQ(Frame(Over(0)), 10);
}

TEST_F(ToolFixture, AHitOnAnotherMeshPicksTheSameTriangleNumberOfTheDeformedMeshIfItHasOne) {
  SetUpTool();
  // A wide grid of 2 × 8 × 8 triangles in front of the pyramid, with a mesh collider of its own.
  Mesh grid;
  std::vector<Vector3> v;
  std::vector<int> t;
  for (int j = 0; j <= 8; ++j)
    for (int i = 0; i <= 8; ++i) v.push_back({i - 4.0f, j - 4.0f, 0});
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      const int a = j * 9 + i;
      t.insert(t.end(), {a, a + 9, a + 1, a + 1, a + 9, a + 10});
    }
  grid.SetVertices(v);
  grid.SetTriangles(t);
  GameObject& front = GameObject::Create("Front");
  front.transform().SetPosition({0, 0, -2});
  front.AddComponent<MeshCollider>().sharedMesh = std::make_shared<Mesh>(grid);
  auto over = [&](int k) {
    const Vector3 c = (v[t[k * 3]] + v[t[k * 3 + 1]] + v[t[k * 3 + 2]]) / 3.0f;
    return Vector2(camera->WorldToScreenPoint(front.transform().TransformPoint(c)));
  };
  const std::vector<Vector3> before = filter->mesh().vertices();
  EXPECT_EQ(Frame(over(40)), 0) << "the deformed mesh has no triangle 40";
  EXPECT_EQ(filter->mesh().vertices(), before);
  EXPECT_EQ(Frame(over(4)), 10) << "triangle 4 of the deformed mesh";
  EXPECT_TRUE(tool->changed[12] && tool->changed[13] && tool->changed[14]);
}

TEST_F(ToolFixture, AddPointWithoutAMeshTransformLeavesPointAndWarnsOnce) {
  tool->addPoint = true;
  tool->meshTransform.reset();
  tool->point = {7, 8, 9};
  SetUpTool();
  LogCapture log;
  EXPECT_GT(Frame(Over(0)), 0);
  EXPECT_GT(Frame(Over(4)), 0);
  EXPECT_EQ(tool->point, (Vector3{7, 8, 9}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}
