// The 3D scene as the window draws it: the sky, vertex-alpha plates being cleaned, particles and
// the vibration shake, checked from the pixels of a real GL frame.
#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "GlFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/DebugLines.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/UI.h"
#include "platform/engine/Visibility.h"
#include "platform/engine/World.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/FrameView.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/ShotNotes.h"
#include "platform/sdl/TextureCache.h"

using namespace engine;

namespace {

// An n × n grid of vertices over a size × size square in the XY plane, facing the camera.
std::shared_ptr<Mesh> Grid(int n, float size) {
  // Vertices run row by row from the bottom left, so vertex (i, j) has index j * n + i. Grid(3, 2)
  // gives 9 vertices at -1, 0 and 1 on both axes and 8 triangles. n must be at least 2, because
  // positions are divided by n - 1.
  auto mesh = std::make_shared<Mesh>();
  Mesh& m = *mesh;
  std::vector<Vector3> v;
  std::vector<int> t;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) v.push_back({(i / float(n - 1) - 0.5f) * size, (j / float(n - 1) - 0.5f) * size, 0});
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const int a = j * n + i;
      // Both triangles of a cell wind the same way; for n = 3 the first cell gives 0, 1, 3 and 1,
      // 4, 3. Otherwise the normals worked out from them would point opposite ways.
      t.insert(t.end(), {a, a + 1, a + n, a + 1, a + n + 1, a + n});
    }
  m.SetVertices(v);
  m.SetTriangles(t);
  m.RecalculateNormals();
  return mesh;
}

// A world and the view that draws it into a 200 x 200 window. SetUp makes the world before the
// camera, because GameObject::Create is not told which world to use.
struct SceneFixture : GlFixture {
  std::unique_ptr<World> world;
  std::unique_ptr<sdl::FrameView> view;
  sdl::FrameStats stats{4};
  Camera* camera = nullptr;

  void SetUp() override {
    OpenWindow(200, 200);
    Screen::SetSize(200, 200);
    world = std::make_unique<World>();
    view = std::make_unique<sdl::FrameView>();
    GameObject& cam = GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    // From 10 units away with a 40 degree field, 200 pixels span 2 * 10 * tan(20) = 7.28 units at
    // z = 0, about 27.5 pixels per unit. The origin is in the middle of the window, so x = 1 falls
    // near column 127. The sample points in the tests rest on this.
    cam.transform().SetLocalPosition({0, 0, -10});
    camera = &cam.AddComponent<Camera>();
    camera->fieldOfView = 40;
  }
  // The view goes before the world it drew. The screen size is set back because it is static and
  // would otherwise carry over into later tests of the same process.
  void TearDown() override {
    view.reset();
    world.reset();
    Screen::SetSize(720, 1280);
  }
  // Each call moves the world on by 1/60 s, so two calls give successive frames and not the same
  // moment twice. Components run their Update in that step, before the drawing.
  sdl::Image Frame(Vector2 shake = {0, 0}) {
    world->Step(1.0 / 60);  // visibility and particles as a real frame has them
    view->Draw(*world, width, height, shake, stats);
    return Read();
  }
  // The colour the renderer's light gives a surface colour c facing the camera.
  Color Lit(Color c) {
    // Reads the light from the renderer itself, so a change of light needs no new numbers here.
    // The result holds only for surfaces that face -z.
    const sdl::SceneRenderer& r = view->scene();
    // Facing the camera (-z): a side face under the sky's light, with nothing beneath it to
    // occlude it.
    const float lambert = std::max(0.0f, glm::dot(Vector3{0, 0, -1}, glm::normalize(r.lightDirection)));
    // The 0.85 share and the 1.15 cap have to agree with the shading the renderer does, or the
    // pixel comparisons fail.
    return c * std::min(1.15f, r.ambient * 0.85f + r.diffuse * lambert);
  }
  // A sky, an opaque lit square and a glazed one over it, half see-through by its vertices.
  void SkyAndGlaze() {
    auto sky = std::make_shared<Material>("Sky", ShaderKind::Sky);
    sky->SetColor("_Color1", {0.9f, 0.5f, 0.2f, 1});
    sky->SetColor("_Color2", {0.1f, 0.3f, 0.6f, 1});
    RenderSettings::SetSkybox(sky);
    camera->clearFlags = CameraClearFlags::Skybox;
    auto red = std::make_shared<Material>("Red", ShaderKind::Lit);
    red->SetColor({1, 0, 0, 1});
    auto glaze = std::make_shared<Material>("Glaze", ShaderKind::VertexAlphaLit);
    glaze->SetColor({0.2f, 0.9f, 0.3f, 1});
    GameObject& solid = GameObject::Create("Solid");
    solid.transform().SetLocalPosition({-1, 0, 0});
    solid.AddComponent<MeshFilter>().SetMesh(*Grid(3, 2));
    solid.AddComponent<MeshRenderer>().sharedMaterial = red;
    GameObject& glazed = GameObject::Create("Glazed");
    // The glaze spans x -0.5 to 1.5 and the solid square -2 to 0, so the picture has solid alone,
    // glaze over solid, glaze over sky and bare sky.
    glazed.transform().SetLocalPosition({0.5f, 0.5f, -1});
    auto& gf = glazed.AddComponent<MeshFilter>();
    gf.SetMesh(*Grid(3, 2));
    std::vector<Color> half(gf.mesh().vertexCount(), {1, 1, 1, 0.5f});
    gf.mesh().SetColors(half);
    glazed.AddComponent<MeshRenderer>().sharedMaterial = glaze;
  }
  // Adding 0.5 before the cut to int rounds to the nearest step: 0.85 is 216.75 and becomes 217.
  // Alpha is not compared.
  static bool Near(const std::uint8_t* p, Color c, int tolerance = 6) {
    return IsColor(p, int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), tolerance);
  }
};

}  // namespace

TEST_F(SceneFixture, TheSkyColourFillsTheBackground) {
  auto sky = std::make_shared<Material>("Sky", ShaderKind::Sky);
  sky->SetColor("_Color1", {0.2f, 0.6f, 0.3f, 1});
  sky->SetColor("_Color2", {0.2f, 0.6f, 0.3f, 1});
  RenderSettings::SetSkybox(sky);
  sdl::Image img = Frame();
  EXPECT_TRUE(Near(At(img, 100, 100), {0.2f, 0.6f, 0.3f, 1}, 2));

  sky->SetColor("_Color1", {1, 0, 0, 1});  // a level's new sky colour shows in the next frame
  // The material is changed in place with no second SetSkybox, so the renderer must not go on
  // using colours it read earlier.
  img = Frame();
  EXPECT_GT(At(img, 100, 199)[0], 240) << "the top of the sky is _Color1";
  EXPECT_LT(At(img, 100, 0)[0], 70) << "the bottom is _Color2";
}

TEST_F(SceneFixture, CleaningFadesTheDirtOutAndTheCleanSurfaceIn) {
  const Color dirtColor{0.55f, 0.35f, 0.15f, 1}, cleanColor{0.9f, 0.95f, 1.0f, 1};
  auto dirtMat = std::make_shared<Material>("Dirty", ShaderKind::VertexAlphaLit);
  dirtMat->SetColor(dirtColor);
  auto cleanMat = std::make_shared<Material>("Clean", ShaderKind::VertexAlphaLit);
  cleanMat->SetColor(cleanColor);
  const auto gridMesh = Grid(9, 4);
  const Mesh& grid = *gridMesh;
  // The dirty and the clean surface lie in exactly the same place, so what a pixel shows has to
  // follow from their vertex alphas and not from depth.
  GameObject& plate = GameObject::Create("Plate");
  GameObject& dirty = GameObject::Create("Dirty", &plate.transform());
  GameObject& clean = GameObject::Create("Clean", &plate.transform());
  auto& df = dirty.AddComponent<MeshFilter>();
  df.SetMesh(grid);
  dirty.AddComponent<MeshRenderer>().sharedMaterial = dirtMat;
  auto& cf = clean.AddComponent<MeshFilter>();
  cf.SetMesh(grid);
  clean.AddComponent<MeshRenderer>().sharedMaterial = cleanMat;

  // Dirty: white, opaque; clean: transparent black (an uncleaned plate).
  std::vector<Color> dc(grid.vertexCount(), colors::white), cc(grid.vertexCount(), colors::clear);
  df.mesh().SetColors(dc);
  cf.mesh().SetColors(cc);
  const sdl::Image before = Frame();
  const int leftX = 70, rightX = 130, midY = 100;  // both well inside the 4 × 4 plate
  EXPECT_TRUE(Near(At(before, leftX, midY), Lit(dirtColor))) << "the dirt covers the plate";
  EXPECT_TRUE(Near(At(before, rightX, midY), Lit(dirtColor)));

  // Paint the left three columns of vertices as the cleaning head does.
  for (int k = 0; k < grid.vertexCount(); ++k)
    if (grid.vertices()[k].x < -0.6f) {
      // Columns stand 0.5 apart from -2, so x < -0.6 picks -2, -1.5 and -1. Dirt keeps its colour
      // and loses only its alpha; between -1 and -0.5 the values are interpolated and both
      // surfaces show in part.
      dc[k].a = 0;
      cc[k] = colors::white;
    }
  df.mesh().SetColors(dc);
  cf.mesh().SetColors(cc);
  const sdl::Image after = Frame();
  // Column 50 is about x = -1.8, between two painted columns of vertices, so no blend with dirt is
  // expected there. Column 130 is about x = 1.1, far from the painted part.
  EXPECT_TRUE(Near(At(after, leftX - 20, midY), Lit(cleanColor))) << "the clean surface shows where painted";
  EXPECT_TRUE(Near(At(after, rightX, midY), Lit(dirtColor))) << "unpainted dirt stays";
}

TEST_F(SceneFixture, OpaqueMeshesHideWhatIsBehindThemAndLeaveTheRest) {
  auto red = std::make_shared<Material>("Red", ShaderKind::Unlit);
  red->SetColor({1, 0, 0, 1});
  auto blue = std::make_shared<Material>("Blue", ShaderKind::Unlit);
  blue->SetColor({0, 0, 1, 1});
  GameObject& near = GameObject::Create("Near");
  near.transform().SetLocalPosition({-1, 0, 0});
  near.AddComponent<MeshFilter>().SetMesh(*Grid(2, 2));
  near.AddComponent<MeshRenderer>().sharedMaterial = red;
  GameObject& far = GameObject::Create("Far");  // drawn later, but farther: stays hidden where covered
  far.transform().SetLocalPosition({0, 0, 2});
  far.AddComponent<MeshFilter>().SetMesh(*Grid(2, 3));
  far.AddComponent<MeshRenderer>().sharedMaterial = blue;
  const sdl::Image img = Frame();
  // At 27.5 pixels per unit the near square covers columns 45 to 100. The far one is 12 units
  // away, about 23 pixels per unit, and covers 66 to 134. Column 85 lies in both and column 118
  // only in the far one.
  EXPECT_TRUE(IsColor(At(img, 85, 100), 255, 0, 0)) << "the near square where both overlap";
  EXPECT_TRUE(IsColor(At(img, 118, 100), 0, 0, 255)) << "the far one beside it";
  EXPECT_FALSE(IsColor(At(img, 5, 5), 255, 0, 0));
  EXPECT_FALSE(IsColor(At(img, 5, 5), 0, 0, 255));
}

namespace {
// Asks for the line anew at every update, so disabling the component is enough to stop it. At z =
// 1 the line is 11 units from the camera and runs from about column 25 to 175.
struct DrawsALine : Component {
  void Update() override { Debug::DrawLine({-3, 0, 1}, {3, 0, 1}, {1, 0, 0, 1}); }
};
// y0 and y1 are both included. A range is needed because y = 0 falls on the border between rows 99
// and 100, and the thin line may land on either side.
bool RedInColumn(const sdl::Image& img, int x, int y0, int y1) {
  for (int y = y0; y <= y1; ++y)
    if (IsColor(At(img, x, y), 255, 0, 0)) return true;
  return false;
}
}  // namespace

TEST_F(SceneFixture, ADebugLineShowsOverSurfacesInTheFrameThatDrewIt) {
  auto blue = std::make_shared<Material>("Blue", ShaderKind::Unlit);
  blue->SetColor({0, 0, 1, 1});
  GameObject& wall = GameObject::Create("Wall");  // in front of the line
  // The wall covers columns 59 to 141, so column 100 tests the line across it and column 40 the
  // line beside it. It stands nearer than the line, so a plain depth test would hide the line
  // there.
  wall.AddComponent<MeshFilter>().SetMesh(*Grid(2, 3));
  wall.AddComponent<MeshRenderer>().sharedMaterial = blue;
  auto& drawer = GameObject::Create("Drawer").AddComponent<DrawsALine>();
  sdl::Image img = Frame();
  EXPECT_TRUE(RedInColumn(img, 100, 98, 101)) << "across the wall";
  EXPECT_TRUE(RedInColumn(img, 40, 98, 101)) << "beside it";
  EXPECT_FALSE(RedInColumn(img, 100, 110, 120));

  drawer.SetEnabled(false);
  img = Frame();
  EXPECT_FALSE(RedInColumn(img, 100, 98, 101)) << "a line lasts one frame";
  EXPECT_TRUE(IsColor(At(img, 100, 100), 0, 0, 255));
}

TEST_F(SceneFixture, ParticlesAreDrawnAndTheShakeMovesTheScene) {
  auto unlit = std::make_shared<Material>("White", ShaderKind::Unlit);
  unlit->SetColor({1, 1, 1, 1});
  GameObject& square = GameObject::Create("Square");
  square.AddComponent<MeshFilter>().SetMesh(*Grid(2, 2));
  square.AddComponent<MeshRenderer>().sharedMaterial = unlit;
  const sdl::Image still = Frame();
  const sdl::Image shaken = Frame({12, 0});
  // The square's right edge moves 12 pixels right.
  int stillEdge = 0, shakenEdge = 0;
  // Each bright pixel overwrites the last, so after the row the variables hold the rightmost one.
  // The square ends near column 127 and the shaken one near 139.
  for (int x = 0; x < width; ++x) {
    if (At(still, x, 100)[0] > 200) stillEdge = x;
    if (At(shaken, x, 100)[0] > 200) shakenEdge = x;
  }
  EXPECT_NEAR(shakenEdge - stillEdge, 12, 1);

  square.SetActive(false);
  GameObject& fx = GameObject::Create("Sparkle");
  auto& ps = fx.AddComponent<ParticleSystem>();
  ps.kind = ParticlePreset::Burst;
  ps.startColor = {1, 0.9f, 0, 1};
  ps.startSize = 0.6f;
  // With no emission of its own the system shows nothing until Emit, which the frame taken first
  // confirms. Speed 0 and no fading keep the stars near their start and at full colour.
  ps.startSpeed = 0;
  ps.emissionRate = 0;
  ps.looping = false;
  ps.fadeOut = false;
  const sdl::Image none = Frame();
  ps.Emit(5);
  const sdl::Image burst = Frame();
  auto yellow = [&](const sdl::Image& img) {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += At(img, x, y)[0] > 200 && At(img, x, y)[2] < 80;
    return n;
  };
  EXPECT_EQ(yellow(none), 0);
  EXPECT_GT(yellow(burst), 30) << "the burst's stars are on screen";
}

TEST_F(SceneFixture, EveryKindOfParticleIsDrawnAndLatherAndCrumbsAreGoneByTheEndOfTheirLives) {
  const sdl::Image empty = Frame();
  // Counts pixels unlike the empty frame. One channel off by more than 40 is enough, and faint
  // remains below that do not count.
  const auto changed = [&](const sdl::Image& img) {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
          if (std::abs(At(img, x, y)[c] - At(empty, x, y)[c]) > 40) {
            // The break leaves only the channel loop, so a pixel that differs in several channels
            // is counted once.
            ++n;
            break;
          }
    return n;
  };
  const ParticlePreset kinds[] = {ParticlePreset::Bubbles,    ParticlePreset::Sparkle, ParticlePreset::Burst,
                                  ParticlePreset::SpeedLines, ParticlePreset::Foam,    ParticlePreset::Flakes};
  for (ParticlePreset kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    GameObject& fx = GameObject::Create("Fx");
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.Stop(true);  // only the particles emitted below
    ps.kind = kind;
    ps.startColor = {0.9f, 0.45f, 0.1f, 1};
    ps.startSize = 0.5f;
    ps.startSpeed = 0.5f;  // speed lines are drawn along their motion
    ps.startLifetime = 1;
    ps.shapeRadius = 1;
    ps.fadeOut = false;
    ps.Emit(6);
    world->Step(0.3);  // grown in, not yet at the end
    const int alive = changed(Frame());
    EXPECT_GT(alive, 200) << "drawn";
    if (kind == ParticlePreset::Foam || kind == ParticlePreset::Flakes) {
      world->Step(0.66);  // a few hundredths of a second left
      // With the steps of both frames the particles are at 0.3 + 1/60 + 0.66 + 1/60 = 0.993 s of
      // their 1 s. They have not yet expired, so the small count must come from popping or fading
      // and not from their removal.
      EXPECT_LT(changed(Frame()), alive / 10) << "popped or faded, not cut off when it dies";
    }
    fx.SetActive(false);  // and its particles with it
  }
}

TEST_F(SceneFixture, SpritesShowTheirPictureUprightAndTheirTint) {
  // A picture, red above and blue below, written where the texture cache finds files.
  sdl::Image picture;
  picture.width = 2;
  picture.height = 2;
  picture.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  const auto file = std::filesystem::temp_directory_path() / ("suds-sprite-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(sdl::WritePng(file, picture));

  auto asset = std::make_shared<SpriteAsset>();
  asset->texturePath = file.string();
  asset->size = {2, 2};
  GameObject& go = GameObject::Create("Sprite");
  auto& sprite = go.AddComponent<SpriteRenderer>();
  sprite.sprite = asset;
  sdl::Image img = Frame();
  // The sprite is 2 units high, about rows 73 to 127 counted from the bottom, so rows 115 and 85
  // lie near the middle of the picture's two rows, away from any blend between them.
  EXPECT_GT(At(img, 100, 115)[0], 200) << "the picture's top row is drawn at the top";
  EXPECT_LT(At(img, 100, 115)[2], 60);
  EXPECT_GT(At(img, 100, 85)[2], 200) << "and its bottom row at the bottom";

  sprite.color = {0, 1, 0, 1};  // a green tint leaves nothing of red or blue
  // Were the picture still drawn, green times red or blue would give black and the check for pure
  // green would fail.
  asset->texturePath.clear();
  img = Frame();
  EXPECT_TRUE(IsColor(At(img, 100, 100), 0, 255, 0)) << "without a picture the sprite is its colour";
  EXPECT_FALSE(IsColor(At(img, 100, 160), 0, 255, 0)) << "and only over its size";
  std::filesystem::remove(file);
}

TEST_F(SceneFixture, ShotNotesGiveTheScreenBoxWhereARendererIsDrawn) {
  auto red = std::make_shared<Material>("Red", ShaderKind::Unlit);
  red->SetColor({1, 0, 0, 1});
  GameObject& quad = GameObject::Create("Quad");
  quad.transform().SetLocalPosition({1, 0.5f, 0});
  quad.AddComponent<MeshFilter>().SetMesh(*Grid(2, 1));
  quad.AddComponent<MeshRenderer>().sharedMaterial = red;
  const sdl::Image img = Frame();
  const auto notes = sdl::DescribeRenderers(*world, width, height);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]["path"], "Quad");
  EXPECT_EQ(notes[0]["material"], "Red");
  // The box (top-left origin, as in the PNG) holds the red pixels, and little else.
  const float x = notes[0]["rect"][0], y = notes[0]["rect"][1], w = notes[0]["rect"][2], h = notes[0]["rect"][3];
  // The quad should fill about columns 114 to 141 and, counted from the top, rows 73 to 100, some
  // 755 pixels. It sits above the middle, so a box with y turned over would leave the red outside.
  // One pixel of slack allows for rounding.
  int inside = 0, outside = 0;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px)
      if (IsColor(img.Pixel(px, py), 255, 0, 0))
        (px >= x - 1 && px <= x + w + 1 && py >= y - 1 && py <= y + h + 1 ? inside : outside)++;
  EXPECT_GT(inside, 0.8 * w * h);
  EXPECT_EQ(outside, 0);
}

// A dialogue's shade over the whole window is laid through the scene's own colours (sky, lit and
// blended surfaces, debug lines) instead of being painted over them: the picture is the same.
TEST_F(SceneFixture, AShadeLaidThroughTheSceneLooksAsIfPaintedOverIt) {
  auto sky = std::make_shared<Material>("Sky", ShaderKind::Sky);
  sky->SetColor("_Color1", {0.9f, 0.6f, 0.3f, 1});
  sky->SetColor("_Color2", {0.1f, 0.3f, 0.8f, 1});
  RenderSettings::SetSkybox(sky);
  auto lit = std::make_shared<Material>("Lit", ShaderKind::Lit);
  lit->SetColor({0.8f, 0.2f, 0.4f, 1});
  auto glass = std::make_shared<Material>("Glass", ShaderKind::Unlit);
  glass->SetColor({0.2f, 1, 0.3f, 0.5f});
  GameObject& back = GameObject::Create("Back");
  back.transform().SetLocalPosition({-0.8f, 0, 1});
  back.AddComponent<MeshFilter>().SetMesh(*Grid(4, 2.5f));
  back.AddComponent<MeshRenderer>().sharedMaterial = lit;
  GameObject& front = GameObject::Create("Front");
  front.transform().SetLocalPosition({0.8f, 0.3f, 0});
  front.AddComponent<MeshFilter>().SetMesh(*Grid(2, 2.5f));
  front.AddComponent<MeshRenderer>().sharedMaterial = glass;
  GameObject::Create("Drawer").AddComponent<DrawsALine>();
  // One step only: the draws below all show this same moment, with the debug line still in it.
  world->Step(1.0 / 60);

  sdl::Painter2D painter;
  // Queues the shade over the whole window but leaves the pass open. The caller either ends it at
  // once, which paints the shade over the picture already there, or first hands it to the scene.
  auto shade = [&] {
    painter.Begin(width, height);
    sdl::Quad q;
    q.max = {static_cast<float>(width), static_cast<float>(height)};
    q.color = {0.05f, 0.05f, 0.1f, 0.85f};
    painter.Draw(q);
  };
  const Color background{0.5f, 0.5f, 0.5f, 1};
  view->scene().Draw(*world, width, height, {0, 0}, background);
  const sdl::Image plain = Read();
  shade();
  painter.End();
  const sdl::Image painted = Read();
  shade();
  // MapUnderPass must be called between shade and End, while the quad is still queued. End may not
  // then paint the shade again: twice would leave 0.15 * 0.15 of the scene, about 0.02, and the
  // comparison would fail.
  view->scene().Draw(*world, width, height, {0, 0}, background, painter.MapUnderPass());
  painter.End();
  const sdl::Image laid = Read();

  int worst = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(At(painted, x, y)[k] - At(laid, x, y)[k]));
  EXPECT_LE(worst, 2);
  // Equal pictures would also result if neither were shaded, so a few pixels are worked out by
  // hand. With alpha 0.85 a plain value of 200 gives 30 + 10.8 = 41 in red and 30 + 21.7 = 52 in
  // blue.
  for (const auto& [x, y] : {std::pair{5, 195}, {60, 100}, {130, 110}, {100, 100}}) {
    const std::uint8_t* p = At(plain, x, y);
    EXPECT_TRUE(IsColor(At(laid, x, y), int(p[0] * 0.15f + 0.05f * 0.85f * 255 + 0.5f),
                        int(p[1] * 0.15f + 0.05f * 0.85f * 255 + 0.5f), int(p[2] * 0.15f + 0.1f * 0.85f * 255 + 0.5f),
                        2))
        << "shaded at " << x << "," << y;
  }
}

TEST_F(SceneFixture, TheSceneRevealedAfterFramesHiddenUnderAnOpaqueLayerLooksAsBefore) {
  // Hidden, the renderer draws its programs into one pixel to have them ready: nothing of that
  // may show or linger in the frame that reveals the scene.
  SkyAndGlaze();
  const sdl::Image before = Frame();

  GameObject& ui = GameObject::Create("Canvas");
  // The canvas's reference size equals the window's, so the 200 x 200 cover hides the window
  // whole.
  ui.AddComponent<Canvas>().referenceResolution = {200, 200};
  RectTransform& cover = RectTransform::Create("Cover", &ui.transform());
  cover.sizeDelta = {200, 200};
  cover.gameObject().AddComponent<Image>().color = {0, 0, 0, 1};
  for (int i = 0; i < 8; ++i) {
    const sdl::Image hidden = Frame();
    EXPECT_FALSE(view->sceneDrawn());
    EXPECT_TRUE(IsColor(At(hidden, 0, 0), 0, 0, 0, 0)) << "frame " << i << ": only the cover shows";
  }
  cover.gameObject().SetActive(false);
  const sdl::Image after = Frame();
  ASSERT_TRUE(view->sceneDrawn());
  // Nothing in the scene moves, so the steps taken in between cannot change the picture and a
  // difference must come from the hidden frames.
  int differ = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t *a = At(before, x, y), *b = At(after, x, y);
      differ += !IsColor(b, a[0], a[1], a[2], 1);
    }
  EXPECT_EQ(differ, 0) << "pixels unlike the frame before the cover";
}

// What the UI paints opaque over the scene is not shaded at all (sky, surfaces, blended ones),
// and every pixel around it is drawn as without it.
TEST_F(SceneFixture, PixelsTheUiHidesAreLeftUnshadedAndTheRestLooksTheSame) {
  SkyAndGlaze();
  world->Step(1.0 / 60);
  sdl::TextureCache textures;
  sdl::SceneRenderer scene(textures);
  ASSERT_TRUE(scene.ok());
  auto draw = [&](std::span<const sdl::PixelRect> hidden) {
    // The magenta would show wherever the scene's own draw left a pixel untouched, the background
    // clear included.
    Clear(1, 0, 1);
    scene.Draw(*world, width, height, {0, 0}, colors::black, {}, hidden);
    return Read();
  };
  // The upper bounds are outside the rectangle: columns 60 to 149 and rows 40 to 169, 90 * 130 =
  // 11700 pixels. Its left edge cuts the solid square, which covers columns 45 to 100, so the
  // border is tested on a surface as well as on the sky.
  const sdl::PixelRect card{60, 40, 150, 170};  // across the sky and both squares
  const sdl::Image whole = draw({}), covered = draw(std::span(&card, 1));
  int shadedInside = 0, unshadedInside = 0, differOutside = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= card.x0 && x < card.x1 && y >= card.y0 && y < card.y1;
      const std::uint8_t *a = At(whole, x, y), *b = At(covered, x, y);
      if (inside) {
        // The background is black, so an exactly black pixel means nothing was shaded over it. The
        // count from the whole picture shows that these pixels are otherwise not black.
        shadedInside += !IsColor(a, 0, 0, 0, 0);
        unshadedInside += IsColor(b, 0, 0, 0, 0);
      } else {
        differOutside += !IsColor(b, a[0], a[1], a[2], 0);
      }
    }
  const int area = (card.x1 - card.x0) * (card.y1 - card.y0);
  EXPECT_EQ(shadedInside, area) << "without the card the scene covers it";
  EXPECT_EQ(unshadedInside, area) << "under the card only the background clear is left";
  EXPECT_EQ(differOutside, 0);
}

// A mesh without normals is lit by its faces, as one with them; a wholly transparent surface
// hides nothing behind it.
TEST_F(SceneFixture, SurfacesWithoutNormalsOrColourStillDrawAsTheyShould) {
  auto red = std::make_shared<Material>("Red", ShaderKind::Lit);
  red->SetColor({1, 0, 0, 1});
  GameObject& withNormals = GameObject::Create("With");
  withNormals.transform().SetLocalPosition({-1.2f, 0, 0});
  withNormals.AddComponent<MeshFilter>().SetMesh(*Grid(3, 2));
  withNormals.AddComponent<MeshRenderer>().sharedMaterial = red;
  auto bare = Grid(3, 2);
  bare->SetNormals(std::vector<Vector3>{});
  GameObject& without = GameObject::Create("Without");
  without.transform().SetLocalPosition({1.2f, 0, 0});
  without.AddComponent<MeshFilter>().SetMesh(*bare);
  without.AddComponent<MeshRenderer>().sharedMaterial = red;
  auto glass = std::make_shared<Material>("Glass", ShaderKind::Unlit);
  glass->SetColor({1, 1, 1, 0});
  GameObject& pane = GameObject::Create("Pane");  // nearer than both, over the right one
  pane.transform().SetLocalPosition({1.2f, 0, -2});
  pane.AddComponent<MeshFilter>().SetMesh(*Grid(2, 2));
  pane.AddComponent<MeshRenderer>().sharedMaterial = glass;
  const sdl::Image img = Frame();
  // Column 136 is under the pane, which covers about 107 to 175, and column 64 is clear of it. If
  // the pane with alpha 0 hid what lies behind, only the right pixel would be wrong.
  EXPECT_TRUE(Near(At(img, 64, 100), Lit({1, 0, 0, 1}), 2));
  EXPECT_TRUE(Near(At(img, 136, 100), Lit({1, 0, 0, 1}), 2)) << "lit by its face, seen through the pane";
}

// A kitchen round the view: wall, window, counter and cupboards.
void Kitchen(Camera& camera) {
  auto kitchen = std::make_shared<Material>("Sky", ShaderKind::Sky);
  kitchen->SetColor("_Color1", {0.3f, 0.6f, 0.9f, 1});
  kitchen->SetColor("_Color2", {0.7f, 0.85f, 0.95f, 1});
  // SetColor serves here to hand over four plain numbers: _Room and _Window have values below 0
  // and above 1, so they must not be limited to a colour's range.
  kitchen->SetColor("_Room", {1.7f, -1.5f, -3.0f, 0.5f});
  kitchen->SetColor("_Window", {-3.0f, -0.5f, -0.5f, 3.0f});
  kitchen->SetColor("_Wall", {0.7f, 0.88f, 0.8f, 1});
  kitchen->SetColor("_Grout", {0.95f, 0.97f, 0.95f, 1});
  kitchen->SetColor("_Counter", {0.8f, 0.62f, 0.42f, 1});
  kitchen->SetColor("_Cabinet", {0.96f, 0.92f, 0.82f, 1});
  RenderSettings::SetSkybox(kitchen);
  camera.clearFlags = CameraClearFlags::Skybox;
}

TEST_F(SceneFixture, TheKitchenKeptFromFrameToFrameLooksAsShadedUnderAShadeAndAShake) {
  Kitchen(*camera);
  world->Step(1.0 / 60);
  const Color background{0.5f, 0.5f, 0.5f, 1};
  view->scene().Draw(*world, width, height, {0, 0}, background);
  const sdl::Image plain = Read();
  // Compares 20 pixels of the middle column with the one 5 rows above each. A flat picture would
  // make the checks that follow meaningless.
  int distinct = 0;  // the wall, its window and the counter all show
  for (int y = 0; y < height; y += 10)
    distinct +=
        !IsColor(At(plain, 100, y), At(plain, 100, y + 5)[0], At(plain, 100, y + 5)[1], At(plain, 100, y + 5)[2], 4);
  ASSERT_GT(distinct, 3) << "the kitchen should have more than one colour";

  // Under a dialogue's shade, twice (the second frame from the shaded copy kept by the first).
  sdl::Painter2D painter;
  auto shade = [&] {
    painter.Begin(width, height);
    sdl::Quad q;
    q.max = {static_cast<float>(width), static_cast<float>(height)};
    q.color = {0.05f, 0.05f, 0.1f, 0.85f};
    painter.Draw(q);
  };
  // The plain kitchen is still in the window, so ending the pass paints the shade over it. Both
  // laid frames must match this picture.
  shade();
  painter.End();
  const sdl::Image painted = Read();
  for (int frame = 0; frame < 2; ++frame) {
    shade();
    view->scene().Draw(*world, width, height, {0, 0}, background, painter.MapUnderPass());
    painter.End();
    const sdl::Image laid = Read();
    int worst = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(At(painted, x, y)[k] - At(laid, x, y)[k]));
    EXPECT_LE(worst, 2) << "frame " << frame << " under the shade";
  }

  // Shaken, the same picture moved by the shake.
  view->scene().Draw(*world, width, height, {3, -2}, background);
  // No shade is passed this time, so the shaded copy of the frames before must not be used. The
  // margin of 10 keeps x + 3 and y - 2 inside the picture and away from the edges the shake
  // uncovers.
  const sdl::Image shaken = Read();
  int moved = 0;
  for (int y = 10; y < height - 10; ++y)
    for (int x = 10; x < width - 10; ++x) {
      const std::uint8_t* p = At(plain, x, y);
      moved += !IsColor(At(shaken, x + 3, y - 2), p[0], p[1], p[2], 2);
    }
  EXPECT_EQ(moved, 0);
}

// The belt's shadow on the counter is in the kitchen from the first frame that shows them: the
// frames after it are the same picture.
TEST_F(SceneFixture, TheKitchensFirstFrameAlreadyHasTheBeltsShadow) {
  Kitchen(*camera);
  auto rubber = std::make_shared<Material>("Belt", ShaderKind::Lit);
  rubber->SetColor({0.3f, 0.3f, 0.35f, 1});
  rubber->SetColor("_Ridges", colors::white);
  GameObject& belt = GameObject::Create("Belt");
  belt.transform().SetLocalPosition({0, -1.0f, -1.0f});
  belt.transform().SetLocalRotation(Euler(90, 0, 0));  // lying flat over the counter
  belt.AddComponent<MeshFilter>().SetMesh(*Grid(3, 1));
  belt.AddComponent<MeshRenderer>().sharedMaterial = rubber;
  // Nothing moves between the two frames, so with no tolerance a shadow that came or changed a
  // frame late would show as differing pixels.
  const sdl::Image first = Frame(), second = Frame();
  int differ = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = At(first, x, y);
      differ += !IsColor(At(second, x, y), p[0], p[1], p[2], 0);
    }
  EXPECT_EQ(differ, 0);
}
