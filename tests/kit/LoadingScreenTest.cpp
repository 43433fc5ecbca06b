// The loading screen: a background load held at 0.9 still completes once the bar has carried
// itself to 98 %, behind a fade.
#include <gtest/gtest.h>

#include "GameFlowSupport.h"
#include "kit/GameManager.h"
#include "kit/TSK_LoadingScreen.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/UI.h"

using namespace PelkoInteractive::Tessaly;

class LoadingScreenTest : public flowtest::FlowTest {};

TEST_F(LoadingScreenTest, CarriesTheBarPastTheHeldProgressAndThenActivatesTheScene) {
  // The target scene is registered under the name the loop waits for, with one object as its
  // content.
  engine::SceneManager::Register("PlayerSelection", [] { engine::GameObject::Create("LoadedContent"); });
  GameManager::Instance().NextSceneToLoad = Scenes::PlayerSelection;
  flowtest::TraceLog trace;

  engine::GameObject& screen = engine::GameObject::Create("LoadingScreen");
  engine::GameObject& bar = engine::GameObject::Create("LoadingBar", &screen.transform());
  engine::GameObject& icon = engine::GameObject::Create("LoadingIcon", &screen.transform());
  auto& fill = engine::GameObject::Create("Fill", &bar.transform()).AddComponent<engine::Image>();
  auto& loading = screen.AddComponent<TSK_LoadingScreen>();
  loading.DelayTime = 0.5f;
  loading.LoadingBar = &bar;
  loading.LoadingIcon = &icon;
  loading.LoadingBarFill = &fill;
  world->Step(kFrame);
  EXPECT_TRUE(bar.activeSelf());
  EXPECT_FALSE(icon.activeSelf());
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.0f);

  float fillAtActivation = -1;
  std::shared_ptr<engine::AsyncOperation> load;
  engine::Ref<TSK_LoadingScreen> alive(loading);  // the screen goes with its scene
  // The limit of 1200 steps turns a load that never activates into failed checks below instead of
  // an endless loop.
  for (int frame = 0; frame < 60 * 20 && world->scenes().activeSceneName() != "PlayerSelection"; ++frame) {
    world->Step(kFrame);
    // Once the scene has switched, the screen and its fill image are gone, so the loop must leave
    // before it reads either of them.
    if (!alive) break;
    // This shared pointer keeps the operation alive after the screen is destroyed, so isDone can
    // still be asked after the loop.
    if (!load) load = loading.Async;
    // Taken once, on the first step that reports completion. The starting value of -1 means not
    // seen yet, and it fails the 0.98 check if completion is never observed.
    if (fillAtActivation < 0 && loading.LevelLoadComplete) fillAtActivation = fill.fillAmount;
    if (load && !load->allowSceneActivation) {
      EXPECT_LE(load->progress(), 0.9f + 1e-6f) << "held back until activation is allowed";
    }
  }
  ASSERT_TRUE(load);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(world->scenes().activeSceneName(), "PlayerSelection");
  EXPECT_GE(fillAtActivation, 0.98f);
  int fadeOuts = 0;
  for (const auto& l : trace.Of("fade"))
    if (l.value("trigger", "") == "FadeOut") ++fadeOuts;
  EXPECT_EQ(fadeOuts, 1) << "the switch happens behind a fade";
}
