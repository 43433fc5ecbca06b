// suds-meshtool as a user runs it: the headless pick and probe modes, its mistakes, and a window
// frame (SDL's offscreen driver) showing the picked triangle's red outline.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "tests/app/RunProgram.h"
#include "tests/sdl/ProgramRun.h"
#include "tools/meshtool/ToolScene.h"

namespace {

struct MeshToolRun : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override { dir = apptest::MakeTempDir("suds-meshtool"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  apptest::Outcome Run(const std::vector<std::string>& args, const std::vector<std::string>& unset = {}) {
    return apptest::WaitSuds(apptest::StartProgram(SUDS_MESHTOOL_EXE, args, dir, unset), dir);
  }
  // Pixels on the tool's default 1280x800 screen: over the deformed mesh and over the big mesh,
  // and the vertices a pick on the first moves (worked out on the same scene in this process).
  struct Spots {
    engine::Vector2 mesh, big;
    int moved = 0;
  };
  static Spots Find() {
    engine::Screen::SetSize(1280, 800);
    Spots s;
    {
      engine::World world;
      meshtool::ToolScene scene = meshtool::BuildToolScene();
      auto pixel = [&](const engine::Transform& t) {
        return glm::round(
            engine::Vector2(scene.camera->WorldToScreenPoint(t.position() + engine::Vector3{0.1f, 0.1f, 0})));
      };
      s.mesh = pixel(scene.mesh->transform());
      s.big = pixel(scene.bigMesh->transform());
      scene.pointer->positions = {s.mesh};
      world.Step(1.0 / 60);
      s.moved = scene.tool->movedLastFrame();
    }
    engine::Screen::SetSize(720, 1280);
    return s;
  }
  static std::string Pixel(engine::Vector2 p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
};

}  // namespace

TEST_F(MeshToolRun, HeadlessPicksPrintTheVerticesMovedEachFrame) {
  const Spots s = Find();
  ASSERT_GE(s.moved, 15) << "three corners of an icosphere, five or six copies each";
  // On the mesh, on the big mesh (its box collider is no pick), on empty space.
  const apptest::Outcome r = Run({"--headless", "--pick", Pixel(s.mesh), "--pick", Pixel(s.big), "--pick", "5,5"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "moved " + std::to_string(s.moved) + " vertices\nmoved 0 vertices\nmoved 0 vertices\n");
}

TEST_F(MeshToolRun, HeadlessProbePrintsItsLine) {
  std::ofstream(dir / "points.txt") << "0 0 0\n1 1 0\n-4 -4 0\n";
  apptest::Outcome r = Run({"--headless", "--probe", "0.2,0.1,0", "--points", (dir / "points.txt").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "MinX=0  MaxX=1\n");
  r = Run({"--headless", "--probe", "5,5,5", "--points", (dir / "points.txt").string()});
  EXPECT_EQ(r.out, "MinX=1  MaxX=none\n");
}

TEST_F(MeshToolRun, MistakesEndWithCode2AndAMessage) {
  std::ofstream(dir / "bad.txt") << "0 0 0\n1 1\n";
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--headless"}, "needs --pick"},
      {{"--headless", "--pick", "12"}, "is not X,Y"},
      {{"--headless", "--probe", "1,2,3"}, "--points"},
      {{"--headless", "--probe", "1,2,3", "--points", (dir / "bad.txt").string()}, "line 2"},
      {{"--headless", "--probe", "1,2,3", "--points", (dir / "none.txt").string()}, "none.txt"},
      {{"--headless", "--pick", "1,2", "--probe", "1,2,3", "--points", (dir / "bad.txt").string()}, "excludes"},
  };
  for (const auto& c : cases) {
    const apptest::Outcome r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args.back();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(MeshToolRun, WithoutADisplayItSaysSoInsteadOfOpeningAnUnseenWindow) {
  const apptest::Outcome r = Run({}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no display found"), std::string::npos) << r.err;
}

TEST_F(MeshToolRun, TheWindowOutlinesThePickedTriangleInRed) {
  const engine::Vector2 p = Find().mesh;
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  const apptest::Outcome r = Run({"--pick", Pixel(p), "--frames", "2", "--screenshot", "shot.png", "--at", "0"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const sdl::Image img = LoadPng(dir / "shot.png");
  ASSERT_EQ(img.width, 1280) << r.err;
  // Pure red appears nowhere else in the scene; the outline runs round the pointer.
  int red = 0, nearPointer = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* px = img.Pixel(x, y);
      if (px[0] < 200 || px[1] > 60 || px[2] > 60) continue;
      ++red;
      nearPointer += std::abs(x - p.x) < 80 && std::abs((img.height - 1 - y) - p.y) < 80;
    }
  EXPECT_GE(red, 40);
  EXPECT_EQ(nearPointer, red);
}
