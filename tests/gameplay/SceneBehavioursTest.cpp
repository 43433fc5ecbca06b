/*
 * Tests two small scene components, one that scales a background sprite to the camera view and one
 * that spins its object. Each case builds its own world, sets up the objects the component needs
 * and compares the resulting transform with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "gameplay/SceneBehaviours.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {
struct FitterCase {
  const char* name;
  int width, height;
  float orthographicSize;
  float spriteWidth;  // 0: no sprite renderer
  Vector3 expected;
};
}  // namespace

TEST(ScreenSizeFitter, StretchesTheFirstChildToTwoAndAHalfVisibleWidths) {
  // Size 5 makes the view 10 high. In portrait it is 10 * 720 / 1440 = 5 wide, so x is 2.5 * 5 /
  // 10 = 1.25; in landscape it is 20 wide and x is 5. The height is the same in both, and so is y.
  const FitterCase cases[] = {
      {"Portrait", 720, 1440, 5, 10, {1.25f, 1.25f, 1}},
      {"Landscape", 1440, 720, 5, 10, {5.0f, 1.25f, 1}},
      {"NoSprite", 720, 1440, 5, 0, {3, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    Screen::SetSize(c.width, c.height);
    auto& cam = GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = c.orthographicSize;
    GameObject& bg = GameObject::Create("Background");
    GameObject& child = GameObject::Create("Sprite", &bg.transform());
    // A starting scale that no fit produces, so the case without a sprite shows that the child was
    // left alone.
    child.transform().SetLocalScale({3, 3, 3});
    if (c.spriteWidth > 0) {
      auto sprite = std::make_shared<engine::SpriteAsset>();
      sprite->size = {c.spriteWidth, 4};
      child.AddComponent<SpriteRenderer>().sprite = sprite;
    }
    // Camera and child must exist by now: the scale is read right after the component is added,
    // with no frame stepped.
    bg.AddComponent<gameplay::ScreenSizeFitter>();
    const Vector3 s = child.transform().localScale();
    EXPECT_NEAR(s.x, c.expected.x, 1e-4);
    EXPECT_NEAR(s.y, c.expected.y, 1e-4);
    EXPECT_NEAR(s.z, c.expected.z, 1e-4);
  }
  // The screen size is global and outlives each World, so it is put back for the tests that
  // follow.
  Screen::SetSize(720, 1280);
}

TEST(RotateAround, SpinsAboutItsOwnUpAxisByScaledTime) {
  World world;
  GameObject& go = GameObject::Create("spinner");
  go.transform().SetLocalRotation(Euler(20, 0, 0));
  go.AddComponent<gameplay::RotateAround>().speed = 90;
  for (int i = 0; i < 10; ++i) world.Step(0.1);
  // Spinning about the local up axis keeps that axis where it was.
  const Vector3 up = go.transform().up();
  const Vector3 expectedUp = Euler(20, 0, 0) * Vector3{0, 1, 0};
  EXPECT_NEAR(glm::length(up - expectedUp), 0, 1e-4);
  const Vector3 fwd = go.transform().forward();
  // The turn is applied first and the tilt after it, which is a spin about the local axis; the
  // other order would spin about the world's up axis.
  const Vector3 expectedFwd = Euler(20, 0, 0) * (Euler(0, 90, 0) * Vector3{0, 0, 1});
  EXPECT_NEAR(glm::length(fwd - expectedFwd), 0, 1e-3) << "90 degrees after one second";
}
