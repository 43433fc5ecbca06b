/*
 * Exercises the drawing side of the engine: mesh data and its version counters, materials and the
 * sky, camera projection, and the notice a renderer gets when it leaves the view. The mesh and
 * material tests work on plain objects or on a small world. The camera and visibility tests share
 * fixtures that build a world, fix the screen size and place a camera ten units in front of the
 * objects. Visibility is worked out inside World::Step, so those tests change the scene, step once
 * and only then read isVisible. Switching a renderer or its object off is the exception, for there
 * the notice comes during the call itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Check.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Visibility.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

// A unit square in the z = 0 plane, cut into triangles 0-1-3 and 1-2-3. The vertices go in first
// because SetTriangles rejects an index that has no vertex. The mesh leaves here without colours,
// and several tests rely on that.
Mesh Quad() {
  Mesh m;
  m.name = "quad";
  const Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  const int t[] = {0, 1, 3, 1, 2, 3};
  m.SetVertices(v);
  m.SetTriangles(t);
  return m;
}

}  // namespace

// --- Mesh ---------------------------------------------------------------------------------

// A renderer re-sends only the buffer whose version moved.
TEST(Mesh, ColourChangesAndShapeChangesHaveTheirOwnVersions) {
  Mesh m = Quad();
  // One way to change a mesh, with the finer versions it must move. The overall version has to
  // rise in each case, whichever of the two flags is set.
  struct Change {
    const char* what;
    std::function<void(Mesh&)> apply;
    bool shape, colours;
  };
  const std::vector<Color> white(4, colors::white);
  // The cases run in this order on one mesh. SetTriangles and SetVertices get back a copy of what
  // the mesh already holds, so a version moves because of the call and not because the data
  // differs. Clear comes last because it leaves no vertices for the others to work on.
  const Change changes[] = {
      {"SetColors", [&](Mesh& x) { x.SetColors(white); }, false, true},
      {"painted in place",
       [](Mesh& x) {
         // Element 0 exists only because the SetColors case ran before this one on the same mesh.
         // Writing through the reference moves no version by itself, so ColorsChanged has to
         // follow.
         x.colorsToPaint()[0].a = 0;
         x.ColorsChanged();
       },
       false, true},
      {"SetTriangles", [](Mesh& x) { x.SetTriangles(std::vector<int>(x.triangles())); }, true, false},
      {"RecalculateNormals", [](Mesh& x) { x.RecalculateNormals(); }, true, false},
      {"SetVertices", [](Mesh& x) { x.SetVertices(std::vector<Vector3>(x.vertices())); }, true, true},
      {"assigned", [](Mesh& x) { x = Quad(); }, true, true},
      {"Clear", [](Mesh& x) { x.Clear(); }, true, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const std::uint64_t v = m.version(), s = m.shapeVersion(), k = m.colorsVersion();
    c.apply(m);
    // The overall version must grow, while the two finer ones are only compared for being
    // different, which is all a renderer needs to decide on an upload.
    EXPECT_GT(m.version(), v);
    EXPECT_EQ(m.shapeVersion() != s, c.shape);
    EXPECT_EQ(m.colorsVersion() != k, c.colours);
  }
}

TEST(Mesh, EverySetterBumpsTheVersionAndVerticesRecalculateTheBounds) {
  Mesh m = Quad();
  EXPECT_EQ(m.bounds().min, Vector3(0));
  EXPECT_EQ(m.bounds().max, Vector3(1, 1, 0));
  std::uint64_t v = m.version();
  const std::vector<Color> white(4, colors::white);
  m.SetColors(white);
  EXPECT_GT(m.version(), v);
  v = m.version();
  // Each extreme comes from a different vertex: x -1 from the first, y 2 from the second, z 3 from
  // the third. Bounds taken from only one or two corners would therefore fail.
  const Vector3 moved[] = {{-1, 0, 0}, {0, 2, 0}, {1, 1, 3}, {1, 0, 0}};
  m.SetVertices(moved);
  EXPECT_GT(m.version(), v);
  EXPECT_EQ(m.bounds().min, Vector3(-1, 0, 0));
  EXPECT_EQ(m.bounds().max, Vector3(1, 2, 3));
  EXPECT_EQ(m.colors().size(), 4u) << "same count: the colours stay";
}

TEST(Mesh, RejectsAttributesThatDoNotMatchTheVertices) {
  Mesh m = Quad();
  const std::vector<Color> three(3, colors::white);
  EXPECT_THROW(m.SetColors(three), SetupError);
  // Four vertices allow indices 0 to 3, so 4 is the first one out of range.
  const int outside[] = {0, 1, 4};
  EXPECT_THROW(m.SetTriangles(outside), SetupError);
  // Two indices are not a whole number of triangles, though both are in range.
  const int notTriangles[] = {0, 1};
  EXPECT_THROW(m.SetTriangles(notTriangles), SetupError);
  // The check runs in this direction too: the stored triangles must still fit the new vertices, so
  // shrinking a mesh below its highest index needs the triangles changed or cleared first.
  const Vector3 two[] = {{0, 0, 0}, {1, 0, 0}};
  EXPECT_THROW(m.SetVertices(two), SetupError) << "the triangles use vertex 3";
  EXPECT_EQ(m.vertexCount(), 4) << "a rejected call changes nothing";
}

TEST(Mesh, ReadingAndWritingColoursBackReusesTheBuffers) {
  Mesh m = Quad();
  const std::vector<Color> white(4, colors::white);
  m.SetColors(white);
  std::vector<Color> work;
  // GetColors fills the caller's vector with a copy. The later write to work[2] does not reach the
  // mesh until SetColors hands the vector back.
  m.GetColors(work);
  // The address is taken after the first SetColors, since the quad has no colour buffer before
  // that.
  const Color* before = m.colors().data();
  work[2].a = 0;
  m.SetColors(work);
  EXPECT_EQ(m.colors().data(), before) << "same size: written in place";
  EXPECT_EQ(m.colors()[2], Color(1, 1, 1, 0));
}

TEST(Mesh, NormalsFaceACameraLookingAlongZ) {
  Mesh m = Quad();
  // For triangle 0-1-3 the edges from vertex 0 are (0, 1, 0) and (1, 0, 0), and their cross
  // product is (0, 0, -1). The second triangle gives the same, so shared vertices need no blending
  // of different directions. Reversing the index order would turn the normals away from a camera
  // that looks along +z.
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), 4u);
  for (const Vector3& n : m.normals()) EXPECT_NEAR(glm::length(n - Vector3(0, 0, -1)), 0, 1e-6);
}

TEST(MeshFilter, HoldsItsOwnCopySoPaintingOnePlateLeavesTheOthers) {
  // GameObject::Create takes no world argument, so the world has to be alive before the first
  // object is made.
  World world;
  const Mesh shared = Quad();
  auto& a = GameObject::Create("a").AddComponent<MeshFilter>();
  auto& b = GameObject::Create("b").AddComponent<MeshFilter>();
  a.SetMesh(shared);
  b.SetMesh(shared);
  const std::vector<Color> clear(4, colors::clear);
  a.mesh().SetColors(clear);
  EXPECT_TRUE(b.mesh().colors().empty());
  EXPECT_TRUE(shared.colors().empty());
  EXPECT_NE(a.mesh().id(), b.mesh().id());
  const std::uint64_t seen = a.mesh().version();
  a.SetMesh(shared);  // back to the template: a renderer must re-upload
  // If the copy took over the template's lower version, a renderer that compares numbers could
  // meet one it had already uploaded and keep the painted colours. The version must therefore pass
  // both the filter's last one and the template's.
  EXPECT_GT(a.mesh().version(), seen);
  EXPECT_GT(a.mesh().version(), shared.version());
}

TEST(Mesh, AMovedMeshKeepsTheDataUnderANewIdAndTheSourceIsEmpty) {
  Mesh a = Quad();
  const std::uint64_t aId = a.id(), aVersion = a.version();
  Mesh b = std::move(a);
  EXPECT_EQ(b.vertexCount(), 4);
  EXPECT_EQ(b.triangleCount(), 2);
  // The id does not travel with the data, so buffers a renderer keeps under the old id are not
  // mistaken for those of the new mesh.
  EXPECT_NE(b.id(), aId);
  // Reading a after the move is deliberate: Mesh promises an empty source, not just an unspecified
  // one.
  EXPECT_EQ(a.vertexCount(), 0);
  EXPECT_GT(a.version(), aVersion) << "the emptied source tells its renderer";
  Mesh c;
  const std::uint64_t cVersion = c.version();
  c = std::move(b);
  EXPECT_EQ(c.vertexCount(), 4);
  // Move assignment has to exceed the target's own earlier version, or whoever draws c would not
  // notice that its contents were swapped.
  EXPECT_GT(c.version(), std::max(cVersion, aVersion));
}

// --- Material -----------------------------------------------------------------------------

TEST(Material, KeepsNamedColoursAndTheSkyColourIsTheBackground) {
  World world;
  Material lit("plate", ShaderKind::VertexAlphaLit);
  // The shader kind decides which properties exist from the start: a lit material has _Color but
  // not the sky's _Color1.
  EXPECT_TRUE(lit.HasProperty("_Color"));
  EXPECT_FALSE(lit.HasProperty("_Color1"));
  // Reading a colour that was never set gives clear and does not throw.
  EXPECT_EQ(lit.GetColor("_Tint"), colors::clear);
  lit.SetColor("_Tint", {0.5f, 0, 0, 1});
  EXPECT_EQ(lit.GetColor("_Tint"), Color(0.5f, 0, 0, 1));

  auto sky = std::make_shared<Material>("sky", ShaderKind::Sky);
  sky->SetColor("_Color1", {0.1f, 0.2f, 0.3f, 1});
  GameObject& go = GameObject::Create("camera");
  auto& cam = go.AddComponent<Camera>();
  cam.backgroundColor = {1, 0, 0, 1};
  EXPECT_EQ(RenderSettings::BackgroundColor(cam), cam.backgroundColor) << "no sky set";
  RenderSettings::SetSkybox(sky);
  EXPECT_EQ(RenderSettings::BackgroundColor(cam), Color(0.1f, 0.2f, 0.3f, 1));
  // The sky stays set here. The camera's clear flags alone decide that its own background colour
  // wins again.
  cam.clearFlags = CameraClearFlags::SolidColor;
  EXPECT_EQ(RenderSettings::BackgroundColor(cam), cam.backgroundColor);
}

// --- Camera -------------------------------------------------------------------------------

namespace {
// The screen size is global state that outlives a test, so it is set before each test and put back
// afterwards. Without the second call a test that resizes the screen would change the projection
// in whatever runs next.
struct ScreenFixture : ::testing::Test {
  World world;
  ScreenFixture() { Screen::SetSize(720, 1280); }
  ~ScreenFixture() override { Screen::SetSize(720, 1280); }
};
}  // namespace

TEST_F(ScreenFixture, APerspectiveCameraMapsItsAxisToTheScreenCentreAndBack) {
  GameObject& go = GameObject::Create("camera");
  go.transform().SetLocalPosition(Vector3{0, 5, -10});
  go.transform().SetEulerAngles({20, 0, 0});
  auto& cam = go.AddComponent<Camera>();
  // A point straight ahead must land on the middle of the 720x1280 screen whatever the camera's
  // pitch and position are. The z of a screen point is the distance along the view axis, here 7.
  const Vector3 ahead = go.transform().position() + go.transform().forward() * 7.0f;
  const Vector3 s = cam.WorldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, 360, 1e-2);
  EXPECT_NEAR(s.y, 640, 1e-2);
  EXPECT_NEAR(s.z, 7, 1e-4);

  const Vector3 p{1.5f, 3, 4};
  const Vector3 sp = cam.WorldToScreenPoint(p);
  // The depth in sp.z is what makes the way back unique, since a pixel alone only gives a ray.
  EXPECT_NEAR(glm::length(cam.ScreenToWorldPoint(sp) - p), 0, 1e-3);
  const Ray ray = cam.ScreenPointToRay(sp);
  const Vector3 toP = glm::normalize(p - ray.origin);
  // Both vectors have unit length, so a dot product of 1 means they point the same way.
  EXPECT_NEAR(glm::dot(toP, ray.direction), 1, 1e-5) << "the ray passes through the point";
  EXPECT_GT(glm::dot(ray.direction, go.transform().forward()), 0);
}

TEST_F(ScreenFixture, AnOrthographicCameraShowsItsSizeTimesTheAspect) {
  Screen::SetSize(720, 1440);
  GameObject& go = GameObject::Create("camera");
  auto& cam = go.AddComponent<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 5;
  // The camera sits at the origin, and the size is half the height of the view. With an aspect of
  // 720/1440 the point (2.5, 5) is exactly the top right corner.
  const Vector3 corner = cam.WorldToScreenPoint({2.5f, 5, 10});  // half width = 5 * 0.5
  EXPECT_NEAR(corner.x, 720, 1e-2);
  EXPECT_NEAR(corner.y, 1440, 1e-2);
  // Pixel (0, 0) is the bottom left, so the ray starts at (-2.5, -5). Every pixel has its own
  // origin and shares one direction, the reverse of a perspective camera.
  const Ray ray = cam.ScreenPointToRay(Vector2{0, 0});
  EXPECT_NEAR(glm::length(ray.direction - Vector3(0, 0, 1)), 0, 1e-5) << "parallel rays";
  EXPECT_NEAR(ray.origin.x, -2.5f, 1e-4);
  EXPECT_NEAR(ray.origin.y, -5, 1e-4);
}

TEST_F(ScreenFixture, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  // Made first and left untagged, to show that the tag is needed and that being the oldest camera
  // is not enough.
  GameObject::Create("untagged").AddComponent<Camera>();
  GameObject& first = GameObject::Create("first");
  first.tag = "MainCamera";
  auto& a = first.AddComponent<Camera>();
  GameObject& second = GameObject::Create("second");
  second.tag = "MainCamera";
  auto& b = second.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &a);
  a.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &b);
  // Deactivating the object counts as much as disabling the component. The camera itself is still
  // enabled here.
  second.SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// --- Visibility ---------------------------------------------------------------------------

namespace {

// Counts OnBecameInvisible and notes whether its object was active when it came.
class InvisibleLog : public Component {
 public:
  int calls = 0;
  bool activeAtLastCall = false;
  void OnBecameInvisible() override {
    ++calls;
    // Read inside the call, because the moment matters: after the switch-off is done a test could
    // no longer tell in which state the object was when the message came.
    activeAtLastCall = gameObject().activeInHierarchy();
  }
};

// Puts the main camera at z -10 looking along +z, so objects left at z 0 are ten units deep. The
// pointer cam is borrowed, as the component belongs to the world.
struct ViewFixture : ScreenFixture {
  Camera* cam = nullptr;
  ViewFixture() {
    GameObject& go = GameObject::Create("camera");
    go.tag = "MainCamera";
    go.transform().SetLocalPosition(Vector3{0, 0, -10});
    cam = &go.AddComponent<Camera>();
  }
  // A platform: a quad renderer with an invisibility log, under a parent.
  MeshRenderer& MakePlatform(GameObject*& parentOut) {
    parentOut = &GameObject::Create("conveyor");
    GameObject& go = GameObject::Create("platform", &parentOut->transform());
    go.AddComponent<MeshFilter>().SetMesh(Quad());
    auto& r = go.AddComponent<MeshRenderer>();
    r.sharedMaterial = std::make_shared<Material>("plate", ShaderKind::Lit);
    go.AddComponent<InvisibleLog>();
    // The renderer serves as the handle to the whole platform: tests reach its object, transform
    // and log through it.
    return r;
  }
};

}  // namespace

TEST_F(ViewFixture, AVisibleRendererThatLeavesTheViewIsToldOnce) {
  GameObject* parent;
  MeshRenderer& r = MakePlatform(parent);
  auto& log = *r.GetComponent<InvisibleLog>();
  auto& parentLog = parent->AddComponent<InvisibleLog>();
  // The first step is what makes the renderer seen. Without it there would be no visible state to
  // leave and no message to count.
  world.Step(0.1);
  EXPECT_TRUE(r.isVisible());
  r.transform().SetLocalPosition(Vector3{40, 0, 0});  // beyond the right edge
  world.Step(0.1);
  EXPECT_FALSE(r.isVisible());
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(parentLog.calls, 0) << "only the renderer's own object is told";
  EXPECT_TRUE(log.activeAtLastCall);
  world.Step(0.1);
  EXPECT_EQ(log.calls, 1) << "told once, not every frame out of view";
  // Coming back into view arms the message again, which is why the second departure brings the
  // count to 2.
  r.transform().SetLocalPosition(Vector3{0.5f, 0, 0});
  world.Step(0.1);
  EXPECT_TRUE(r.isVisible());
  r.transform().SetLocalPosition(Vector3{0, 0, -20});  // behind the camera
  world.Step(0.1);
  EXPECT_EQ(log.calls, 2);
}

TEST_F(ViewFixture, ABoxReachingIntoTheViewCountsAsSeen) {
  GameObject* parent;
  MeshRenderer& r = MakePlatform(parent);
  // The view is 10 * tan(30 deg) * 720/1280 = 3.25 wide each side at the quad's depth.
  r.transform().SetLocalPosition(Vector3{3.0f, 0, 0});
  // The quad is one unit wide from its position, so at 3.0 it spans 3.0 to 4.0 and crosses the
  // edge at 3.25. At 3.5 its near side is already beyond the edge.
  world.Step(0.1);
  EXPECT_TRUE(r.isVisible());
  r.transform().SetLocalPosition(Vector3{3.5f, 0, 0});
  world.Step(0.1);
  EXPECT_FALSE(r.isVisible());
}

TEST_F(ViewFixture, ARendererNeverSeenIsNotToldWhenItLeavesOrSwitchesOff) {
  GameObject* parent;
  MeshRenderer& r = MakePlatform(parent);
  // Moved before the first step, so no frame ever saw it at the origin.
  r.transform().SetLocalPosition(Vector3{40, 0, 0});
  world.Step(0.1);
  r.gameObject().SetActive(false);
  world.Step(0.1);
  EXPECT_EQ(r.GetComponent<InvisibleLog>()->calls, 0);
}

// One way of switching a visible renderer off. The action is a plain function pointer, so its
// lambdas cannot capture and get what they need as arguments. The flag is the state the object
// must report from inside the callback.
struct OffCase {
  const char* name;
  void (*off)(MeshRenderer&, GameObject& parent);
  bool objectActiveAfter;
};

class SwitchedOffWhileVisible : public ViewFixture, public ::testing::WithParamInterface<OffCase> {};

TEST_P(SwitchedOffWhileVisible, IsToldAtOnceAndCanSeeItsOwnState) {
  GameObject* parent;
  MeshRenderer& r = MakePlatform(parent);
  auto& log = *r.GetComponent<InvisibleLog>();
  world.Step(0.1);
  ASSERT_TRUE(r.isVisible());
  // There is no step between this call and the checks, so the message has to be sent by the
  // switch-off itself. The later step then proves that the frame's own visibility pass does not
  // send it again.
  GetParam().off(r, *parent);
  EXPECT_EQ(log.calls, 1) << "delivered during the switch-off";
  EXPECT_EQ(log.activeAtLastCall, GetParam().objectActiveAfter);
  EXPECT_FALSE(r.isVisible());
  world.Step(0.1);
  EXPECT_EQ(log.calls, 1);
}

// Disabling the renderer leaves its object active, while the other two ways have already made it
// inactive when the message comes. The last lambda turns each name into a test name, so names must
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchedOffWhileVisible,
    ::testing::Values(OffCase{"RendererDisabled", [](MeshRenderer& r, GameObject&) { r.SetEnabled(false); }, true},
                      OffCase{"ObjectDeactivated",
                              [](MeshRenderer& r, GameObject&) { r.gameObject().SetActive(false); }, false},
                      OffCase{"ParentDeactivated", [](MeshRenderer&, GameObject& p) { p.SetActive(false); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewFixture, ADestroyedRendererSendsNothing) {
  GameObject* parent;
  MeshRenderer& r = MakePlatform(parent);
  world.Step(0.1);
  // Writes to a counter that lives in the test, because the component goes away with its object
  // and a count kept inside it could not be read afterwards.
  struct Watch : Component {
    int* out;
    void OnBecameInvisible() override { ++*out; }
  };
  int calls = 0;
  r.gameObject().AddComponent<Watch>().out = &calls;
  world.Destroy(r.gameObject());
  world.Step(0.1);
  EXPECT_EQ(calls, 0);
}

TEST_F(ViewFixture, SwitchingTheOnlyCameraOffOrCullingTheLayerHidesTheRenderer) {
  GameObject* parent;
  MeshRenderer& r = MakePlatform(parent);
  auto& log = *r.GetComponent<InvisibleLog>();
  world.Step(0.1);
  // Unlike switching off the renderer, this is noticed at the next step, when no camera sees the
  // box any more.
  cam->SetEnabled(false);
  world.Step(0.1);
  EXPECT_EQ(log.calls, 1);
  cam->SetEnabled(true);
  world.Step(0.1);
  // It must be seen again first, or the culling below would have no visible state to end.
  ASSERT_TRUE(r.isVisible());
  r.gameObject().layer = 5;
  // A mask with each bit set except bit 5, the layer the object was just given.
  cam->cullingMask = ~(1 << 5);
  world.Step(0.1);
  EXPECT_EQ(log.calls, 2);
}

TEST_F(ViewFixture, SpriteBoundsFollowTheSizePivotAndScale) {
  GameObject& go = GameObject::Create("background");
  go.transform().SetLocalScale(Vector3{2, 1, 1});
  auto& sr = go.AddComponent<SpriteRenderer>();
  EXPECT_EQ(sr.bounds().size(), Vector3(0)) << "no sprite: a point";
  auto sprite = std::make_shared<SpriteAsset>();
  sprite->size = {10, 4};
  sprite->pivot = {0.5f, 0};
  sr.sprite = sprite;
  // The pivot sits at half the width and at the bottom, so the 10x4 sprite spans x -5 to 5 and y 0
  // to 4 locally. The x scale of 2 widens that to -10 to 10.
  EXPECT_EQ(sr.bounds().min, Vector3(-10, 0, 0));
  EXPECT_EQ(sr.bounds().max, Vector3(10, 4, 0));
  world.Step(0.1);
  EXPECT_TRUE(sr.isVisible());
}

// A renderer's answer is kept while its box, its layer and the views stay the same. Each change
// below flips what a fresh test says about one renderer placed at the right edge of the view, so
// a kept answer that missed the change would show; a scatter of others is checked against a
// fresh test as well.
TEST_F(ScreenFixture, AKeptViewAnswerIsTheOneAFreshTestGives) {
  // The parts a change may touch. The rig is the camera's parent and the conveyor is the parent of
  // the renderers; edge is also the first entry of all.
  struct Scene {
    GameObject* rig;
    Camera* cam;
    GameObject* conveyor;
    MeshRenderer* edge;
    std::vector<MeshRenderer*> all;
  };
  // At 2.5 the edge renderer spans 2.5 to 3.0 and starts in view; at 3.3 it spans 3.3 to 3.8 and
  // starts just outside. At -3.4 it reaches in from the left to -2.9, and losing its mesh shrinks
  // the box to a point that lies outside.
  struct Change {
    const char* what;
    float edgeX;  // the view reaches x 3.25 at the renderers' depth; the edge renderer is 0.5 wide
    std::function<void(Scene&)> apply;
  };
  const Mesh wide = [] {
    Mesh m = Quad();
    // Extends to the left of its origin. At half scale and x 3.3 it covers 1.8 to 3.3, so swapping
    // it in brings the renderer into view without moving anything.
    const Vector3 v[] = {{-3, 0, 0}, {-3, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    m.SetVertices(v);
    return m;
  }();
  const Change changes[] = {
      {"parent moved", 2.5f,
       [](Scene& s) {
         // The renderer's local position stays the same and only its world box moves, to 3.5 to
         // 4.0. An answer kept by local position would miss this.
         s.conveyor->transform().SetLocalPosition({1, 0, 0});
       }},
      {"own rotation", 3.3f, [](Scene& s) { s.edge->transform().SetLocalRotation(Euler(0, 0, 180)); }},
      {"parent scaled", 2.5f, [](Scene& s) { s.conveyor->transform().SetLocalScale(Vector3{1.5f}); }},
      {"re-parented", 2.5f,
       [](Scene& s) {
         GameObject& other = GameObject::Create("other");
         other.transform().SetLocalPosition({2, 0, 0});
         // With false the local position of 2.5 is kept under the new parent, which puts the box
         // at 4.5 to 5.0. Keeping the world position would leave it in view and prove nothing.
         s.edge->transform().SetParent(&other.transform(), false);
       }},
      {"mesh replaced", 3.3f, [&wide](Scene& s) { s.edge->GetComponent<MeshFilter>()->SetMesh(wide); }},
      {"mesh vertices changed", 2.5f,
       [](Scene& s) {
         // At half scale these reach 4.5 to 5.0 in the world. The filter and its mesh object stay
         // the same, so only the mesh's own change can reveal it.
         const Vector3 v[] = {{4, 0, 0}, {4, 1, 0}, {5, 1, 0}, {5, 0, 0}};
         s.edge->GetComponent<MeshFilter>()->mesh().SetVertices(v);
       }},
      {"mesh filter removed", -3.4f, [](Scene& s) { World::Current().Destroy(*s.edge->GetComponent<MeshFilter>()); }},
      {"mesh filter replaced", 3.3f,
       [&wide](Scene& s) {
         // Removal and replacement happen before the next step, so the renderer must pick up the
         // new filter and not the one marked for destruction.
         World::Current().Destroy(*s.edge->GetComponent<MeshFilter>());
         s.edge->gameObject().AddComponent<MeshFilter>().SetMesh(wide);
       }},
      {"camera moved", 3.3f,
       [](Scene& s) {
         s.cam->transform().SetLocalPosition({1, 0, -10});
       }},
      {"camera's parent moved", 3.3f,
       [](Scene& s) {
         // The camera's local position does not change here, so its world pose has to be compared.
         s.rig->transform().SetLocalPosition({1, 0, 0});
       }},
      {"camera turned", 3.3f, [](Scene& s) { s.cam->transform().SetLocalRotation(Euler(0, 15, 0)); }},
      {"field of view", 3.3f, [](Scene& s) { s.cam->fieldOfView = 80; }},
      {"orthographic", 2.5f,
       [](Scene& s) {
         s.cam->orthographic = true;
         // The half width becomes 2 * 720/1280 = 1.125, well short of the renderer at 2.5.
         s.cam->orthographicSize = 2;
       }},
      {"far plane", 2.5f, [](Scene& s) { s.cam->farClipPlane = 5; }},
      {"near plane", 2.5f, [](Scene& s) { s.cam->nearClipPlane = 11; }},
      {"screen narrowed", 2.5f, [](Scene&) { Screen::SetSize(500, 1280); }},
      {"moved to a culled layer", 2.5f, [](Scene& s) { s.edge->gameObject().layer = 5; }},
      {"layer culled", 2.5f, [](Scene& s) { s.cam->cullingMask = ~(1 << 0); }},
      {"camera switched off", 2.5f, [](Scene& s) { s.cam->SetEnabled(false); }},
      {"a wider second camera", 3.3f,
       [](Scene&) {
         GameObject& go = GameObject::Create("second");
         go.transform().SetLocalPosition({0, 0, -10});
         // A field of view of 90 reaches 10 * tan(45 deg) * 720/1280 = 5.6 to each side. The first
         // camera is untouched, so the set of cameras has to count as part of what is compared.
         go.AddComponent<Camera>().fieldOfView = 90;
       }},
  };
  // The yardstick: it asks each active camera about the current bounds and layer and uses no
  // stored answer.
  auto fresh = [](const Renderer& r) {
    for (const Camera* c : World::Current().visibility().cameras())
      if (c->isActiveAndEnabled() && c->Sees(r.bounds(), r.gameObject().layer)) return true;
    return false;
  };
  int seen = 0, unseen = 0;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    World world;
    // Needed in each pass, because the narrowed screen of one change would otherwise carry over to
    // the next.
    Screen::SetSize(720, 1280);
    Scene s;
    s.rig = &GameObject::Create("rig");
    GameObject& camera = GameObject::Create("camera", &s.rig->transform());
    camera.transform().SetLocalPosition(Vector3{0, 0, -10});
    s.cam = &camera.AddComponent<Camera>();
    // Layer 5 is left out from the start, so the change that moves the renderer there alters the
    // object and not the camera.
    s.cam->cullingMask = ~(1 << 5);
    s.conveyor = &GameObject::Create("conveyor");
    std::uint32_t seed = 7u;
    auto next = [&seed] {  // a fixed stream: the same scatter every run
      seed = seed * 1664525u + 1013904223u;
      // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, and a float
      // holds 24 bits exactly. The unsigned multiplication above wraps by definition, so the
      // stream is the same on any platform.
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 80; ++i) {
      GameObject& go = GameObject::Create("item", &s.conveyor->transform());
      // Item 0 is the edge renderer and draws no position from the stream. The others fall within
      // x -6 to 6, y -8 to 8 and z 0 to 6, on both sides of the view's borders.
      go.transform().SetLocalPosition(i == 0 ? Vector3{c.edgeX, 0, 0}
                                             : Vector3{next() * 12 - 6, next() * 16 - 8, next() * 6});
      go.transform().SetLocalScale(Vector3{i == 0 ? 0.5f : 0.2f + next()});
      go.AddComponent<MeshFilter>().SetMesh(Quad());
      s.all.push_back(&go.AddComponent<MeshRenderer>());
    }
    s.edge = s.all[0];
    // This step stores the answers. The one after the change must renew those that no longer hold
    // and may keep the rest.
    world.Step(0.1);
    const bool before = s.edge->isVisible();
    c.apply(s);
    world.Step(0.1);
    EXPECT_NE(s.edge->isVisible(), before) << "the change must flip the answer to say anything";
    for (std::size_t i = 0; i < s.all.size(); ++i) {
      EXPECT_EQ(s.all[i]->isVisible(), fresh(*s.all[i])) << "renderer " << i;
      (s.all[i]->isVisible() ? seen : unseen) += 1;
    }
  }
  // Twenty changes with eighty renderers give 1600 answers, and at least 301 of each kind are
  // asked for.
  EXPECT_GT(seen, 300);
  EXPECT_GT(unseen, 300) << "the scatter must straddle the view's edges";
}
