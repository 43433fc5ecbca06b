// Where the gameplay HUD's widgets lie on portrait and landscape screens: the pop-ups, at their
// full size, cover neither the level label, the progress bar nor each other, and stay on screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "scenes/GameplayContent.h"

namespace {

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  const float eps = 0.5f;  // boxes that only touch along an edge are apart
  return a.x + a.width > b.x + eps && b.x + b.width > a.x + eps && a.y + a.height > b.y + eps &&
         b.y + b.height > a.y + eps;
}

// A widget's rectangle at full size (a pop-up at rest is scaled to nothing).
engine::Rect FullSizeRect(const char* name) {
  engine::GameObject* go = engine::GameObject::Find(name);
  if (!go) ADD_FAILURE() << "no widget " << name;
  if (!go) return {};
  const engine::Vector3 scale = go->transform().localScale();
  go->transform().SetLocalScale(engine::Vector3{1});
  const engine::Rect r = go->GetComponent<engine::RectTransform>()->screenRect();
  go->transform().SetLocalScale(scale);
  return r;
}

}  // namespace

TEST(GameplayHudLayout, PopUpsCoverNeitherTheLabelNorTheBarNorEachOtherOnAnyScreenShape) {
  const struct { int width, height; } screens[] = {{720, 1280}, {1080, 2340}, {1280, 720}, {1920, 1080}, {2560, 640}};
  const char* fixed[] = {"LevelText", "ProgressBarTrack", "ProgressBar"};
  const char* popUps[] = {"GoodEmoji", "SadEmoji", "SpotText", "WasteWarning"};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    engine::Debug::SetEcho(false);
    engine::World world;
    engine::Screen::SetSize(s.width, s.height);
    world.Build([] { scenes::BuildGameplayContent(); });
    world.Step(1.0 / 60);
    for (std::size_t i = 0; i < std::size(popUps); ++i) {
      const engine::Rect p = FullSizeRect(popUps[i]);
      EXPECT_GE(p.x, 0) << popUps[i];
      EXPECT_GE(p.y, 0) << popUps[i];
      EXPECT_LE(p.x + p.width, s.width) << popUps[i];
      EXPECT_LE(p.y + p.height, s.height) << popUps[i];
      for (const char* f : fixed) EXPECT_FALSE(Overlap(p, FullSizeRect(f))) << popUps[i] << " covers " << f;
      for (std::size_t j = i + 1; j < std::size(popUps); ++j)
        EXPECT_FALSE(Overlap(p, FullSizeRect(popUps[j]))) << popUps[i] << " covers " << popUps[j];
    }
  }
}
