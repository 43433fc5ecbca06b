// In the real "GamePlay" scene: a fall offers a revive with a count-down, and its video watched
// to the end revives the washer once it closes and the same level goes on; the banner stays away
// during play.
#include <gtest/gtest.h>

#include "MonetisationSupport.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Spawner.h"
#include "kit/TSK_GamePlay.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneManager.h"

using namespace PelkoInteractive;

// Plays the revive offer through the real scene: the tests press its buttons by name, make the
// washer collide, and step the world until the state they wait for appears. Both take the same
// path up to the open offer, namely start the SDK, press play, start the spawner and collide
// twice. They part there, one watching the video and the other letting the count-down end. The
// state to follow is the offer on the game-play controller, the washer's falling flag and what the
// test ad SDK is showing.
class RewardedReviveScene : public montest::MonetisationTest {
 protected:
  RewardedReviveScene() {
    // A process-wide switch, so the destructor turns it off again for the tests that follow.
    engine::Application::SetUnattended(true);
    // The scenes are registered before one is loaded by name, and the single step gives the loaded
    // objects a frame before a test looks them up.
    scenes::RegisterAll();
    world->scenes().LoadSceneNow(*world, "GamePlay");
    world->Step(kFrame);
  }
  ~RewardedReviveScene() override { engine::Application::SetUnattended(false); }
  template <class F> bool RunUntil(F done, double seconds) {
    // The condition is tested before each frame, so one that already holds costs no frame. The
    // call after the loop catches a condition that came true in the last frame allowed.
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) world->Step(kFrame);
    return done();
  }
};

TEST_F(RewardedReviveScene, AFallOffersAReviveThatTakesEffectWhenTheVideoCloses) {
  BringUp();
  engine::GameObject::Find("PlayButton")->GetComponent<engine::Button>()->Click();
  Run(1.0);
  EXPECT_FALSE(Ads().banner().visible) << "no banner during play";
  auto* spawner = gameplay::Spawner::Instance();
  auto* washer = gameplay::PlayerController::Instance();
  Tessaly::TSK_GamePlay* gc = Tessaly::GameManager::Instance().GC.get();
  ASSERT_TRUE(spawner && washer && gc);
  Tessaly::GameManager::Instance().showAd = true;  // the ad gap is open: nothing may cover the offer
  spawner->StartGame();
  // The waits below add up to at most 3 + 2 + 6 + 4 = 15 s, far below this limit, so the level
  // does not run out of time during the test.
  spawner->maxGameTime = 100;
  washer->CollisionBehavior();
  washer->CollisionBehavior();
  ASSERT_TRUE(washer->playerFalling);
  ASSERT_TRUE(RunUntil([&] { return gc->watchVideoButton->activeInHierarchy(); }, 3)) << "the offer after a fall";
  EXPECT_FALSE(gc->LevelEndContent->activeSelf()) << "the offer stands alone";
  // Long enough for a late interstitial to appear, yet short of the offer's five-second
  // count-down, so the offer must still be open.
  Run(2.0);
  EXPECT_EQ(Ads().shown(), sdk::TestAds::Shown::None) << "no interstitial over the offer";
  EXPECT_EQ(gc->reviveOffer, Tessaly::TSK_GamePlay::ReviveOffer::Open);

  ASSERT_TRUE(engine::GameObject::Find("ReviveVideoButton")->GetComponent<engine::Button>()->Click());
  EXPECT_EQ(Ads().shown(), sdk::TestAds::Shown::Rewarded);
  // Stops at the moment the reward is earned, while the video is still up. The two checks that
  // follow fail if the revive is applied then instead of at the close.
  ASSERT_TRUE(RunUntil([&] { return Ads().rewardEarned(); }, 6));
  EXPECT_TRUE(washer->playerFalling) << "the reward waits for the close";
  EXPECT_TRUE(gc->GameEnded);
  ASSERT_TRUE(RunUntil([&] { return Ads().shown() == sdk::TestAds::Shown::None; }, 4)) << "the card closes itself";
  EXPECT_FALSE(washer->playerFalling) << "revived at the close";
  EXPECT_FALSE(gc->GameEnded);
  EXPECT_FALSE(gc->GameWinDialogue->activeSelf());
  EXPECT_TRUE(spawner->gameStarted) << "the same level goes on";
  // Exactly one line: earning the reward and closing the video must not both complete it.
  EXPECT_EQ(Logged("RewardedVideo completed."), 1);
}

// Turned down, or left to run out, the offer gives way to the failed level's card.
TEST_F(RewardedReviveScene, TheOfferCountsDownAndGivesWayToTheLevelEnd) {
  BringUp();
  engine::GameObject::Find("PlayButton")->GetComponent<engine::Button>()->Click();
  Run(1.0);
  auto* spawner = gameplay::Spawner::Instance();
  auto* washer = gameplay::PlayerController::Instance();
  Tessaly::TSK_GamePlay* gc = Tessaly::GameManager::Instance().GC.get();
  ASSERT_TRUE(spawner && washer && gc);
  spawner->StartGame();
  washer->CollisionBehavior();
  washer->CollisionBehavior();
  ASSERT_TRUE(RunUntil([&] { return gc->reviveOffer == Tessaly::TSK_GamePlay::ReviveOffer::Open; }, 3));
  const auto* count = engine::GameObject::Find("ReviveOfferCount")->GetComponent<engine::Text>();
  // The count starts at 5 and drops by one a second.
  EXPECT_EQ(count->text, "5");
  // The extra 0.05 s carries the clock past the second tick, so the result does not hang on
  // whether a frame lands exactly on 2 s. About 2.95 s of the offer remain, which the 3.5 s limit
  // below covers.
  Run(2.05);
  EXPECT_EQ(count->text, "3");
  ASSERT_TRUE(RunUntil([&] { return gc->reviveOffer == Tessaly::TSK_GamePlay::ReviveOffer::None; }, 3.5));
  EXPECT_TRUE(gc->LevelEndContent->activeSelf());
  EXPECT_FALSE(gc->watchVideoButton->activeSelf());
  // An offer that runs out changes nothing about the fall: the washer stays down and the game
  // stays ended.
  EXPECT_TRUE(washer->playerFalling);
  EXPECT_TRUE(gc->GameEnded);
}
