// The interface controller: the panels at start, switching with and without the fade, and the
// ad gate's unscaled timer.
#include <gtest/gtest.h>

#include "KitPanelsSupport.h"
#include "kit/GameManager.h"
#include "monetisation/AdsHost.h"

using namespace PelkoInteractive::Tessaly;

// Checks the panel controller by building the kit's panels, calling its switching methods or
// letting time run, and then reading which panels are active. BuildPanels comes first in each test
// because it sets ui, and its argument chooses between switching at once and switching through the
// fade. The ad gate is read from GameManager's showAd, which goes up after thirty real seconds.
class InterfaceControllerTest : public flowtest::PanelsTest {};

TEST_F(InterfaceControllerTest, StartsOnTheMainMenuAlone) {
  BuildPanels();
  EXPECT_TRUE(ui->MainMenu->activeSelf());
  EXPECT_FALSE(ui->PlayerSelection->activeSelf());
  EXPECT_FALSE(ui->GamePlay->activeSelf());
}

TEST_F(InterfaceControllerTest, OpensTheAdGateAfterThirtySecondsOfRealTimeAlsoWhilePaused) {
  BuildPanels();
  GameManager& gm = GameManager::Instance();
  // At this scale 30.2 real seconds are only about 0.3 scaled ones, so a gate that counted scaled
  // time would still be shut at the last check.
  engine::Time::SetTimeScale(0.01f);
  Run(29.8);
  EXPECT_FALSE(gm.showAd);
  Run(0.4);
  EXPECT_TRUE(gm.showAd);

  ui->ResetAdTimer();  // an interstitial closed
  EXPECT_FALSE(gm.showAd);
  Run(29.0);
  EXPECT_FALSE(gm.showAd);
  Run(1.2);
  EXPECT_TRUE(gm.showAd);
}

TEST_F(InterfaceControllerTest, AnInterstitialTheMediationClosedRestartsTheAdGateThroughTheKitsHost) {
  BuildPanels();
  GameManager& gm = GameManager::Instance();
  Run(30.2);
  ASSERT_TRUE(gm.showAd);
  PelkoInteractive::Vantle::AdsHost::Current().InterstitialClosed();
  EXPECT_FALSE(gm.showAd);
}

TEST_F(InterfaceControllerTest, WithoutTheFadeSwitchesPanelsInTheSameFrame) {
  BuildPanels(false);
  // Moves the scale off 1 first, or the check on it below would pass without any reset.
  engine::Time::SetTimeScale(0.01f);
  ui->TogglePanels(ui->MainMenu.get(), ui->GamePlay.get());
  EXPECT_FALSE(ui->MainMenu->activeSelf());
  EXPECT_TRUE(ui->GamePlay->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "every switch restores the default time scale";
  // The argument names the scene being left, so GamePlay is the panel that hides.
  ui->StartMainMenu(Scenes::GamePlay);
  EXPECT_TRUE(ui->MainMenu->activeSelf());
  EXPECT_FALSE(ui->GamePlay->activeSelf());
  ui->StartMainMenu(Scenes::LoadingScreen);  // not a panel: nothing
  EXPECT_TRUE(ui->MainMenu->activeSelf());
}

TEST_F(InterfaceControllerTest, WithTheFadeSwitchesPanelsAtTheDarkestPoint) {
  BuildPanels(true);
  ui->StartGamePlay();
  EXPECT_TRUE(ui->MainMenu->activeSelf()) << "not yet: the screen is darkening";
  Run(scenes::kFadeSeconds + 0.1);
  EXPECT_FALSE(ui->MainMenu->activeSelf());
  EXPECT_TRUE(ui->GamePlay->activeSelf());
  EXPECT_EQ(trace.Shown("MainMenu"), (std::vector<bool>{true, false}));
  EXPECT_EQ(trace.Shown("GamePlay"), (std::vector<bool>{true}));
}

TEST_F(InterfaceControllerTest, ASecondControllerNeitherRegistersNorSwitchesPanels) {
  BuildPanels();
  // Leaves the main menu first: a second controller that ran its own start-up would bring it back,
  // and the last checks would show it.
  ui->TogglePanels(ui->MainMenu.get(), ui->PlayerSelection.get());
  engine::GameObject& o = engine::GameObject::Create("SecondController");
  auto& second = o.AddComponent<TSK_InterfaceController>();
  second.MainMenu = ui->MainMenu;
  second.PlayerSelection = ui->PlayerSelection;
  second.GamePlay = ui->GamePlay;
  world->Step(kFrame);
  EXPECT_EQ(TSK_InterfaceController::Instance(), ui);
  EXPECT_TRUE(ui->PlayerSelection->activeSelf());
  EXPECT_FALSE(ui->MainMenu->activeSelf());
}
