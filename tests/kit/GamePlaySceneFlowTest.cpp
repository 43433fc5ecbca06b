// The kit inside the real "GamePlay" scene: a won level pays its stars as coins, the sky drifts
// only while a level runs, and the dialogue's buttons prepare the next level.
#include <gtest/gtest.h>

#include "GameFlowSupport.h"
#include "gameplay/Spawner.h"
#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_InterfaceController.h"
#include "platform/engine/Material.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/UI.h"
#include "platform/engine/Visibility.h"
#include "scenes/Scenes.h"

using namespace PelkoInteractive::Tessaly;

namespace {

class GamePlaySceneFlow : public flowtest::FlowTest {
 protected:
  TSK_InterfaceController* ui = nullptr;
  gameplay::Spawner* spawner = nullptr;

  GamePlaySceneFlow() {
    scenes::RegisterAll();
    world->scenes().LoadSceneNow(*world, "GamePlay");
    world->Step(kFrame);
    ui = TSK_InterfaceController::Instance();
    spawner = gameplay::Spawner::Instance();
  }
  void Play() {
    engine::GameObject::Find("PlayButton")->GetComponent<engine::Button>()->Click();
    Run(1.0);  // through the fade
  }
  engine::Color Sky() const { return engine::RenderSettings::skybox()->GetColor("_Color1"); }
};

}  // namespace

TEST_F(GamePlaySceneFlow, AWonLevelAddsItsStarsAndTheLevelRewardToTheCoins) {
  ASSERT_NE(spawner, nullptr);
  Play();
  ASSERT_TRUE(ui->GamePlay->activeSelf());
  TSK_GamePlay* gc = GameManager::Instance().GC.get();
  ASSERT_NE(gc, nullptr);
  spawner->starsCollected = 3;
  GameManager::Instance().GameWin(0.8f);
  Run(gc->GameWinDelay + 0.6);
  EXPECT_EQ(SaveData::Instance->Coins, 3 + 10 * 1) << "stars plus 10 coins for level 1";
  EXPECT_EQ(SaveData::Instance->Level, 2);
  EXPECT_EQ(nlohmann::json::parse(kittest::ReadFile(persistent / "SavedGame.json"))["Coins"], 13);
}

TEST_F(GamePlaySceneFlow, TheReplayButtonPreparesTheNextLevelAndReopensTheGameplayPanel) {
  Play();
  TSK_GamePlay* gc = GameManager::Instance().GC.get();
  GameManager::Instance().resumeCounter = 2;
  GameManager::Instance().GameWin(0.0f);
  Run(gc->GameWinDelay + 0.6);
  ASSERT_TRUE(gc->GameWinDialogue->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.01f);
  engine::GameObject::Find("ReplayButton")->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(gc->GameWinDialogue->activeSelf()) << "the next level revives the controller at once";
  EXPECT_FALSE(gc->GameEnded);
  EXPECT_EQ(GameManager::Instance().resumeCounter, 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  Run(1.0);
  EXPECT_TRUE(ui->GamePlay->activeSelf());
  EXPECT_EQ(SaveData::Instance->Level, 1) << "a failed level is played again";
}

TEST_F(GamePlaySceneFlow, TheSkyDriftsOnlyWhileALevelRuns) {
  Play();
  const engine::Color start = Sky();
  Run(12);  // no level running: the sky keeps its colour
  EXPECT_EQ(Sky(), start);
  spawner->StartGame();
  spawner->maxGameTime = 1000;  // a long level, so that it runs through the whole check
  Run(10.5);                    // the interval passes: a blend starts
  EXPECT_TRUE(ui->lerpingColor);
  Run(5);
  EXPECT_NE(Sky(), start);
  EXPECT_GT(ui->lerpTimer, 0.4f);
  EXPECT_LT(ui->lerpTimer, 0.7f) << "a blend lasts ten seconds";
  ui->gameObject().SetActive(false);
  EXPECT_EQ(Sky(), start) << "a disabled controller puts the sky's colour back";
}
