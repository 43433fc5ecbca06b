// In the real "GamePlay" scene: a fall offers the rewarded video, and the video watched to its
// end revives the washer and the same level goes on; the banner stays away during play.
#include <gtest/gtest.h>

#include "MonetisationSupport.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Spawner.h"
#include "kit/TSK_GamePlay.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneManager.h"

using namespace PelkoInteractive;

// Plays the revive path through the loaded scene: start play, make the washer fall, accept the
// offered video and watch it to the end. Ads must be loaded before the fall, so the test begins
// with BringUp(). Clicks go through the scene's own buttons, and the outcome is read from the
// washer, spawner, game controller and test ads.
class RewardedReviveScene : public montest::MonetisationTest {
 protected:
  RewardedReviveScene() {
    // An application-wide setting, so the destructor switches it off again for the tests that
    // follow.
    engine::Application::SetUnattended(true);
    scenes::RegisterAll();
    world->scenes().LoadSceneNow(*world, "GamePlay");
    world->Step(kFrame);
  }
  ~RewardedReviveScene() override { engine::Application::SetUnattended(false); }
  template <class F> bool RunUntil(F done, double seconds) {
    // The condition is tested before each step, so one that already holds costs no frame. The
    // limit counts simulated time: seconds / kFrame steps, cut to a whole number.
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) world->Step(kFrame);
    return done();
  }
};

TEST_F(RewardedReviveScene, AFallOffersARewardedVideoThatRevivesTheWasher) {
  BringUp();
  engine::GameObject::Find("PlayButton")->GetComponent<engine::Button>()->Click();
  Run(1.0);
  EXPECT_FALSE(Ads().banner().visible) << "no banner during play";
  auto* spawner = gameplay::Spawner::Instance();
  auto* washer = gameplay::PlayerController::Instance();
  Tessaly::TSK_GamePlay* gc = Tessaly::GameManager::Instance().GC.get();
  // Checked together before use, since each pointer is dereferenced below and a scene without one
  // of them would crash the test.
  ASSERT_TRUE(spawner && washer && gc);
  spawner->StartGame();
  spawner->maxGameTime = 100;
  washer->CollisionBehavior();
  washer->CollisionBehavior();
  // The fall is required after two collisions; the offer awaited next depends on it.
  ASSERT_TRUE(washer->playerFalling);
  ASSERT_TRUE(RunUntil([&] { return gc->watchVideoButton->activeInHierarchy(); }, 3)) << "the offer after a fall";

  // The end of the level may already have put up an interstitial. It is closed first so that the
  // ad checked after the click is the rewarded one.
  if (Ads().shown() == sdk::TestAds::Shown::Interstitial) Ads().CloseShownAd();  // the level-end placement
  gc->watchVideoButton->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Ads().shown(), sdk::TestAds::Shown::Rewarded);
  ASSERT_TRUE(RunUntil([&] { return !washer->playerFalling; }, 6)) << "revived at the end of the video";
  EXPECT_FALSE(gc->GameEnded);
  EXPECT_FALSE(gc->GameWinDialogue->activeSelf());
  EXPECT_TRUE(spawner->gameStarted) << "the same level goes on";
  EXPECT_EQ(Logged("RewardedVideo completed."), 1);
  // The revive comes while the video card may still be up, so its closing is awaited separately,
  // for up to 4 more simulated seconds.
  EXPECT_TRUE(RunUntil([&] { return Ads().shown() == sdk::TestAds::Shown::None; }, 4)) << "the card closes itself";
}
