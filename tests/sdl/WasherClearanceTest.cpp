// The raised washer against the walls that pass under it, from the real renderer's pixels: every
// washer of the selection clears the top of a wall at any point of its pass, so no wall face
// ever hides a part of the washer (a tip hanging into the wall would be cut off by its face).
#include <gtest/gtest.h>

#include <memory>

#include "GlFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Material.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/World.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/FrameView.h"
#include "scenes/GameplayLayout.h"
#include "scenes/GameplayMeshes.h"
#include "scenes/WasherModels.h"

using namespace engine;
namespace L = scenes::gameplay_layout;

namespace {

struct WasherClearance : GlFixture {
  std::unique_ptr<World> world;
  std::unique_ptr<sdl::FrameView> view;
  sdl::FrameStats stats{4};

  void SetUp() override {
    OpenWindow(240, 240);
    Screen::SetSize(240, 240);
    world = std::make_unique<World>();
    world->SetTimeScale(0);  // the brushes hold still, so two frames differ only by the wall
    view = std::make_unique<sdl::FrameView>();
    // The game's view of the washer: 30 degrees down, from the front, close enough that a few
    // pixels of overlap show.
    GameObject& cam = GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetLocalRotation(Euler(L::kCameraPitch, 0, 0));
    cam.transform().SetLocalPosition({0, 3.3f + 2.0f, -3.46f});
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = L::kCameraFieldOfView;
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = {0, 0, 0, 1};
  }
  void TearDown() override {
    view.reset();
    world.reset();
    Screen::SetSize(720, 1280);
  }
  sdl::Image Frame() {
    world->Step(1.0 / 60);
    view->Draw(*world, width, height, {0, 0}, stats);
    return Read();
  }
};

TEST_F(WasherClearance, NoWallHidesAnyPartOfTheRaisedWasher) {
  auto paint = std::make_shared<Material>("Obstacle", ShaderKind::Lit);
  paint->SetColor({0.85f, 0.22f, 0.2f, 1});
  const float wallMiddle = (L::kObstacleBottom + L::kObstacleTop) * 0.5f;
  for (int model = 0; model < static_cast<int>(scenes::WasherModelNames().size()); ++model) {
    GameObject& washer = GameObject::Create("Washer");
    washer.transform().SetLocalPosition(L::kWasherRest);
    scenes::BuildWasherModel(model, &washer.transform());
    const sdl::Image alone = Frame();
    // The wall at points of its pass under the washer: arriving, centred, leaving.
    for (const float x : {-0.3f, -0.12f, 0.0f, 0.12f, 0.3f}) {
      GameObject& wall = GameObject::Create("Obstacle");
      wall.AddComponent<MeshFilter>().SetMesh(*scenes::BoxMesh("Obstacle", L::kObstacleSize, {x, wallMiddle, 0}));
      wall.AddComponent<MeshRenderer>().sharedMaterial = paint;
      const sdl::Image both = Frame();
      int washerPixels = 0, hidden = 0;
      for (int y = 0; y < height; ++y)
        for (int px = 0; px < width; ++px) {
          const std::uint8_t* a = At(alone, px, y);
          if (IsColor(a, 0, 0, 0, 2)) continue;  // background: no washer here
          ++washerPixels;
          hidden += !IsColor(At(both, px, y), a[0], a[1], a[2], 3);
        }
      ASSERT_GT(washerPixels, 500) << "the washer should be in view";
      EXPECT_EQ(hidden, 0) << scenes::WasherModelNames()[static_cast<std::size_t>(model)] << ": a wall at x " << x
                           << " covers part of the raised washer";
      world->Destroy(wall);
    }
    world->Destroy(washer);
  }
}

}  // namespace
