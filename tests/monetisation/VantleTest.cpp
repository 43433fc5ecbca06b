// The mediation controller's network ads: the hidden banner shown on demand, the interstitial
// cycle with the ad-gap reset, rewarded videos raising OnRewardedVideoCompleted at their close, the pause state,
// and an SDK that raises its events twice.
#include <gtest/gtest.h>

#include "MonetisationSupport.h"
#include "kit/GameManager.h"
#include "platform/sdk/DesktopAnalytics.h"

using namespace PelkoInteractive;
using sdk::TestAds;

// Puts the mediation controller through its ad life cycles against a test SDK and judges it by its
// log lines, its flags and the events it raises. A test either calls InitializeMediation alone or
// goes through BringUp, then uses Run to let time pass until requested ads have loaded. The SDK's
// side is played through Ads(), which closes shown ads or raises events by hand. Handlers and
// trace listeners capture locals by reference, so they are removed before the test ends.
class VantleTest : public montest::MonetisationTest {};

TEST_F(VantleTest, ShowBannerBeforeALoadRequestsTwiceAndDisplaysNothing) {
  VT().InitializeMediation();
  EXPECT_EQ(Logged("Requesting Banner."), 1) << "the start-up's hidden banner";
  VT().ShowBanner();
  // The count goes from 1 to 3, so this one call made two requests. It leaves no wish to show
  // behind: the banner that loads stays hidden until ShowBanner is called again.
  EXPECT_EQ(Logged("Requesting Banner."), 3);
  EXPECT_EQ(Logged("Showing Banner."), 0);
  Run(0.6);
  EXPECT_EQ(Logged("Banner Loaded."), 1);
  EXPECT_FALSE(Ads().banner().visible) << "loaded hidden";
  VT().ShowBanner();
  EXPECT_EQ(Logged("Showing Banner."), 1);
  EXPECT_TRUE(Ads().banner().visible);
  VT().HideBanner();
  EXPECT_EQ(Logged("Destroying Banner."), 1);
  EXPECT_FALSE(Ads().banner().visible);
  // Hiding destroys the shown banner and requests a hidden one at once, so the flag stays false
  // until the load ends in the next Run.
  EXPECT_FALSE(VT().isBannerLoaded) << "a fresh hidden banner is on its way";
  Run(0.6);
  EXPECT_TRUE(VT().isBannerLoaded);
  EXPECT_FALSE(Ads().banner().visible);
}

TEST_F(VantleTest, ClosingAnInterstitialRequestsTheNextAndRestartsTheAdGap) {
  BuildPanels();
  BringUp();
  // Set by hand so that the false expected further down is a change and not the starting value.
  Tessaly::GameManager::Instance().showAd = true;
  EXPECT_TRUE(VT().ShowInterstitial());
  EXPECT_EQ(Ads().shown(), TestAds::Shown::Interstitial);
  // Counted while the ad is open, so the one extra request belongs to the close, however many the
  // start-up made.
  const int requests = Logged("Requesting Interstitial.");
  Ads().CloseShownAd();
  EXPECT_EQ(Logged("Requesting Interstitial."), requests + 1);
  EXPECT_FALSE(VT().ShowInterstitial()) << "the next one is still loading";
  EXPECT_FALSE(Tessaly::GameManager::Instance().showAd);
  Run(0.6);
  EXPECT_TRUE(VT().ShowInterstitial());
}

// The reward arrives seconds before the player closes the video; it takes effect at the close.
// A video skipped early pays nothing; both closes are reported.
TEST_F(VantleTest, ARewardedVideoPaysWhenItClosesAfterItsReward) {
  BringUp();
  int completed = 0, closed = 0;
  Vantle::Vantle::OnRewardedVideoCompleted.Add(this, [&completed] { ++completed; });
  Vantle::Vantle::OnRewardedVideoClosed.Add(this, [&closed] { ++closed; });
  ASSERT_TRUE(VT().IsRewardedVideoAvailable());
  VT().ShowRewardedVideo();
  EXPECT_EQ(Logged("Showing RewardedVideo."), 1);
  VT().ShowRewardedVideo();  // none available while one plays: nothing
  EXPECT_EQ(Logged("Showing RewardedVideo."), 1);
  Run(5.1);
  EXPECT_EQ(Logged("RewardedVideo completed."), 1);
  EXPECT_TRUE(Ads().rewardEarned());
  // More time behind the open ad shows that the completion waits for the close and not for a
  // timer.
  Run(3.0);
  EXPECT_EQ(completed, 0) << "nothing happens behind the open ad";
  ASSERT_TRUE(Ads().CloseShownAd());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(closed, 1);

  Run(1.1);  // the next one loads
  ASSERT_TRUE(VT().IsRewardedVideoAvailable());
  VT().ShowRewardedVideo();
  // The first video had its reward after 5.1 s; 2 s is too short for one. The 5 s after the close
  // show that none comes late.
  Run(2.0);
  ASSERT_TRUE(Ads().CloseShownAd());  // skipped
  Run(5.0);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(closed, 2);
  Vantle::Vantle::OnRewardedVideoCompleted.Remove(this);
  Vantle::Vantle::OnRewardedVideoClosed.Remove(this);
}

TEST_F(VantleTest, EventsRaisedTwiceLeaveOneConsistentState) {
  BuildPanels();
  BringUp();
  int completed = 0;
  Vantle::Vantle::OnRewardedVideoCompleted.Add(this, [&completed] { ++completed; });
  // Invoked straight on the SDK, so the handlers run without a request having led to them.
  Ads().onBannerLoaded.Invoke();
  Ads().onInterstitialReady.Invoke();
  EXPECT_TRUE(VT().isBannerLoaded);
  EXPECT_TRUE(VT().isInterstitialLoaded);
  EXPECT_FALSE(Ads().banner().visible) << "hidden again";
  // No video is open here, so each reward is passed on at once instead of waiting for a close.
  Ads().onRewardedVideoRewarded.Invoke("x");
  Ads().onRewardedVideoRewarded.Invoke("x");
  EXPECT_EQ(completed, 2) << "each report is passed on; a revive twice is a revive";
  Ads().onInterstitialClosed.Invoke();
  Ads().onInterstitialClosed.Invoke();
  EXPECT_FALSE(VT().isInterstitialLoaded);
  Run(0.6);
  EXPECT_TRUE(VT().isInterstitialLoaded) << "the duplicate request did not leave it unloaded";
  Vantle::Vantle::OnRewardedVideoCompleted.Remove(this);
}

TEST_F(VantleTest, ThePauseStateReachesTheSdkOnlyOnceInitialised) {
  std::vector<std::string> calls;
  const int id = engine::Trace::AddListener([&](const engine::Trace::Fields& l) {
    if (l["kind"] == "sdk" && (l["call"] == "SetPaused" || l["call"] == "Reconnect")) calls.push_back(l["call"]);
  });
  world->SetApplicationPaused(true);
  world->SetApplicationPaused(false);
  // A pause and a resume before initialisation make no SDK call; the same pair after BringUp gives
  // exactly the three calls listed at the end, in that order.
  EXPECT_TRUE(calls.empty());
  BringUp();
  world->SetApplicationPaused(true);
  world->SetApplicationPaused(false);
  engine::Trace::RemoveListener(id);
  EXPECT_EQ(calls, (std::vector<std::string>{"SetPaused", "SetPaused", "Reconnect"}));
}

TEST_F(VantleTest, ASecondControllerRemovesItselfAndTheFirstStays) {
  Vantle::Vantle* first = &VT();
  engine::GameObject& second = engine::GameObject::Create("Vantle");
  second.AddComponent<Vantle::Vantle>();
  // Both objects have the same name, so the Find below could return the second one had it outlived
  // this frame.
  Run(kFrame);
  EXPECT_EQ(Vantle::Vantle::Instance(), first);
  EXPECT_EQ(engine::GameObject::Find("Vantle"), &first->gameObject());
}

TEST_F(VantleTest, AnEmptyKeyLeavesTheSdkAloneButStartsHouseAdsAndAnalytics) {
  std::vector<std::string> mediationCalls;
  const int id = engine::Trace::AddListener([&](const engine::Trace::Fields& l) {
    if (l["kind"] == "sdk" && l["sdk"] == "mediation") mediationCalls.push_back(l["call"]);
  });
  // Cleared before InitializeMediation, which stops at the empty key for the mediation SDK only.
  Vantle::VTSettings::Instance().MEDKEY_Google.clear();
  VT().InitializeMediation();
  engine::Trace::RemoveListener(id);
  EXPECT_FALSE(VT().IsInitialized);
  EXPECT_EQ(Logged("Mediation key is empty. Aborting initialization !"), 1);
  EXPECT_TRUE(mediationCalls.empty());
  EXPECT_TRUE(VT()._PelkoAds);
  EXPECT_TRUE(VT()._GameAnalytics);
  EXPECT_TRUE(sdk::DesktopAnalyticsSdk()->initialized());
}

// The menu's farewell calls (hide the house icon and video) reach the controller while the game
// quits; without a key they ask for another start-up pass, which must not add components to the
// departing controller.
TEST_F(VantleTest, QuittingBeforeAKeyWasFoundStartsNoPassOnTheDepartingController) {
  Vantle::VTSettings::Instance().MEDKEY_Google.clear();
  VT().InitializeMediation();
  BuildPanels();
  Run(2);
  ASSERT_FALSE(VT().IsInitialized);
  // The menu must be active when the world goes, or its farewell calls would not be made and the
  // test would prove nothing.
  ASSERT_TRUE(menu->gameObject().activeInHierarchy());
  world.reset();
  for (const auto& l : log.lines) EXPECT_EQ(l.text.find("Error in"), std::string::npos) << l.text;
}
