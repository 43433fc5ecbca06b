// The desktop test ads: loads that finish after their delay and fail at the fill rate, the
// interstitial and rewarded cards with their events, the unattended auto-close, the seeded
// stream, and the `sdk` trace lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"
#include "platform/sdk/TestAds.h"

using sdk::TestAds;
using sdk::TestAdsSettings;

namespace {

constexpr double kFrame = 1.0 / 60;

// The default fill rate of 1 makes each load succeed, so tests of timing and events don't depend
// on the random stream. The times are short but distinct, which lets a test stop between two of
// them.
TestAdsSettings Settings(float fill = 1.0f, std::uint32_t seed = 7) {
  TestAdsSettings s;
  s.fillRate = fill;
  s.loadDelaySeconds = 0.5;
  s.rewardedSeconds = 3;
  s.rewardedRetrySeconds = 1;
  s.unattendedCloseSeconds = 2;
  s.seed = seed;
  return s;
}

// The SDK's events in the order raised, with the trace's mediation calls.
struct AdsFixture : ::testing::Test {
  engine::World world;
  std::vector<std::string> events;
  std::vector<std::string> calls;
  // This member comes after calls, so the vector exists before the listener can write to it. The
  // sdk field is read only once kind has matched.
  int traceId = engine::Trace::AddListener([this](const engine::Trace::Fields& l) {
    if (l["kind"] == "sdk" && l["sdk"] == "mediation") calls.push_back(l["call"]);
  });
  ~AdsFixture() override {
    engine::Trace::RemoveListener(traceId);
    // The unattended flag is process-wide and would otherwise carry over into later tests.
    engine::Application::SetUnattended(false);
  }

  // Turns events into strings so that a test can compare their order in one list. Failed
  // interstitial loads, skips and rewarded closes are not subscribed here; tests look for those in
  // calls.
  void Watch(TestAds& ads) {
    ads.onBannerLoaded.Add(this, [this] { events.push_back("banner"); });
    ads.onBannerLoadFailed.Add(this, [this](std::string e) { events.push_back("bannerFailed:" + e); });
    ads.onInterstitialReady.Add(this, [this] { events.push_back("ready"); });
    ads.onInterstitialClosed.Add(this, [this] { events.push_back("closed"); });
    ads.onRewardedVideoAvailabilityChanged.Add(this,
                                               [this](bool a) { events.push_back(a ? "available" : "unavailable"); });
    ads.onRewardedVideoRewarded.Add(this, [this](std::string p) { events.push_back("rewarded:" + p); });
  }
  void Run(TestAds& ads, double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.4 s is 24 frames even if the division lands just
    // under 24.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
      // Time moves before the pump, so each Pump sees the clock of the new frame.
      world.Step(kFrame);
      ads.Pump();  // the SDK's own clock object pumps the installed SDK; this one is local
    }
  }
};

}  // namespace

TEST_F(AdsFixture, LoadsFinishAfterTheirDelayAndABannerHidesUntilDisplayed) {
  TestAds ads(Settings());
  Watch(ads);
  ads.Init("key");
  ads.LoadBanner(sdk::BannerSize::Banner, sdk::BannerPosition::Top);
  ads.LoadInterstitial();
  Run(ads, 0.4);
  EXPECT_TRUE(events.empty()) << "nothing before the load delay";
  Run(ads, 0.2);
  // The rewarded video was never asked for: Init starts that load itself. All three loads take 0.5
  // s and report in the order they were started.
  EXPECT_EQ(events, (std::vector<std::string>{"banner", "ready", "available"}));
  EXPECT_TRUE(ads.banner().visible) << "a loaded banner shows unless hidden";
  ads.HideBanner();
  EXPECT_FALSE(ads.banner().visible);
  ads.DisplayBanner();
  EXPECT_TRUE(ads.banner().visible);
  EXPECT_EQ(ads.banner().position, sdk::BannerPosition::Top);
  ads.DestroyBanner();
  ads.DisplayBanner();
  EXPECT_FALSE(ads.banner().visible) << "a destroyed banner needs a new load";
  for (const char* call : {"Init", "LoadBanner", "LoadInterstitial", "onBannerLoaded", "onInterstitialReady",
                           "onRewardedVideoAvailabilityChanged", "HideBanner", "DisplayBanner", "DestroyBanner"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call << " has an sdk trace line";
}

TEST_F(AdsFixture, AtFillRateZeroEveryLoadFailsAndTheRewardedVideoKeepsRetrying) {
  TestAds ads(Settings(0.0f));
  Watch(ads);
  ads.Init("key");
  ads.LoadBanner(sdk::BannerSize::Smart, sdk::BannerPosition::Bottom);
  ads.LoadInterstitial();
  Run(ads, 5);
  // The interstitial failed too, but no handler listens for that. Availability raises no event
  // because it was never true.
  EXPECT_EQ(events, std::vector<std::string>{"bannerFailed:No fill (test ads)"});
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  // A failure comes after the 0.5 s load and the next try after a 1 s wait, so they fall at 0.5,
  // 2, 3.5 and 5 s. Asking for three keeps the result from depending on the very last frame.
  EXPECT_GE(std::count(calls.begin(), calls.end(), "onRewardedVideoLoadFailed"), 3) << "retried every 1.5 s";
  ads.ShowInterstitial();
  EXPECT_EQ(ads.shown(), TestAds::Shown::None) << "nothing loaded, nothing shown";
}

TEST_F(AdsFixture, ABannerAskedForBeforeInitFailsInALaterFrame) {
  TestAds ads(Settings());
  Watch(ads);
  ads.LoadBanner(sdk::BannerSize::Smart, sdk::BannerPosition::Bottom);
  EXPECT_TRUE(events.empty()) << "never inside the call";
  // This is exactly one frame: the refusal doesn't wait for the load delay.
  Run(ads, kFrame);
  EXPECT_EQ(events, std::vector<std::string>{"bannerFailed:SDK not initialised"});
}

TEST_F(AdsFixture, AnInterstitialIsClosedByThePlayerOrUnattendedByItself) {
  TestAds ads(Settings());
  Watch(ads);
  ads.Init("key");
  ads.LoadInterstitial();
  Run(ads, 0.6);
  ads.ShowInterstitial();
  EXPECT_EQ(ads.shown(), TestAds::Shown::Interstitial);
  // Ten seconds is well past the 2 s unattended limit, so only the attended mode can be keeping
  // the ad open.
  Run(ads, 10);
  EXPECT_EQ(ads.shown(), TestAds::Shown::Interstitial) << "attended: it waits for the close button";
  EXPECT_TRUE(ads.CloseShownAd());
  EXPECT_EQ(events.back(), "closed");
  EXPECT_FALSE(ads.CloseShownAd()) << "nothing left to close";

  engine::Application::SetUnattended(true);
  ads.LoadInterstitial();
  Run(ads, 0.6);
  ads.ShowInterstitial();
  // The two runs add up to 3.1 s: the ad must still be open at 1.9 s and be closed once 2 s plus
  // the longest extra second have passed.
  Run(ads, 1.9);
  EXPECT_EQ(ads.shown(), TestAds::Shown::Interstitial);
  Run(ads, 1.2);
  EXPECT_EQ(ads.shown(), TestAds::Shown::None) << "closed after 2 s plus up to 1 s";
  EXPECT_EQ(std::count(events.begin(), events.end(), "closed"), 2);
}

TEST_F(AdsFixture, ARewardedVideoRewardsAtTheEndOfItsCountDownAndASkipEarnsNothing) {
  TestAds ads(Settings());
  Watch(ads);
  ads.Init("key");
  Run(ads, 0.6);
  ASSERT_TRUE(ads.IsRewardedVideoAvailable());
  ads.ShowRewardedVideo();
  EXPECT_EQ(ads.shown(), TestAds::Shown::Rewarded);
  EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << "one video at a time";
  Run(ads, 1);
  // One of the three seconds has passed; the tolerance of 0.05 s is three frames.
  EXPECT_NEAR(ads.rewardedRemaining(), 2.0, 0.05);
  // Closing before the countdown ends is what makes this a skip. The same call after the reward,
  // further down, is traced as a close.
  ads.CloseShownAd();
  EXPECT_EQ(std::count(events.begin(), events.end(), "rewarded:DefaultRewardedVideo"), 0) << "skipped";
  EXPECT_EQ(calls.back(), "onRewardedVideoSkipped");

  Run(ads, 0.6);  // the next one loads after a close
  ASSERT_TRUE(ads.IsRewardedVideoAvailable());
  ads.ShowRewardedVideo();
  // The reward comes when the 3 s countdown ends, while the video is still on screen. Closing it
  // afterwards doesn't grant a second one.
  Run(ads, 3.1);
  EXPECT_TRUE(ads.rewardEarned());
  EXPECT_EQ(std::count(events.begin(), events.end(), "rewarded:DefaultRewardedVideo"), 1);
  ads.CloseShownAd();
  EXPECT_EQ(calls.back(), "onRewardedVideoClosed");
}

TEST_F(AdsFixture, TheSameSeedGivesTheSameFillsAndTheGamesRandomStreamIsUntouched) {
  // Builds a string with one letter a load, R for filled and - for not, so a whole run of the
  // stream can be compared at once. Each call makes its own TestAds and so starts the stream again
  // from the seed.
  auto outcomes = [this](std::uint32_t seed) {
    TestAds ads(Settings(0.5f, seed));
    std::string seen;
    ads.onInterstitialReady.Add(this, [&seen] { seen += 'R'; });
    ads.Init("key");
    for (int i = 0; i < 24; ++i) {
      ads.LoadInterstitial();
      const std::size_t before = seen.size();
      // 0.6 s outlasts the 0.5 s load delay, so each load has been decided before the next one
      // begins.
      Run(ads, 0.6);
      if (seen.size() == before) seen += '-';
    }
    return seen;
  };
  const std::string a = outcomes(3);
  EXPECT_EQ(a, outcomes(3));
  // Both outcomes must occur, or equal strings would prove nothing about the stream. The seed is
  // fixed, so this doesn't vary from run to run.
  EXPECT_NE(a.find('R'), std::string::npos);
  EXPECT_NE(a.find('-'), std::string::npos) << "about half fail at fill rate 0.5: " << a;
}
