#pragma once
// The desktop mediation SDK: clearly marked test ads that behave like an SDK in test mode.
// Loads finish after a delay and succeed at the fill rate (drawn from the SDK's own seeded
// stream, so the game's random numbers are untouched and a seeded run repeats); a banner is a
// strip at the top or bottom, an interstitial a full-screen "Test ad" card with a close button,
// a rewarded video a card with a count-down that earns its reward at the end (closing it earlier
// skips it, without reward). scenes/ draws them from the state below; when no player can answer
// (Application::unattended) a shown ad closes by itself after a while. Time is the world's real
// (unscaled) time: ads run on while the game is slowed behind a dialogue.
#include <cstdint>
#include <random>
#include <string>

#include "platform/engine/Object.h"
#include "platform/sdk/Mediation.h"

namespace engine {
class GameObject;
}

namespace sdk {

// Settings of the test ads ("PelkoInteractive/Vantle/TestAds" in the resources folder).
struct TestAdsSettings {
  float fillRate = 1.0f;                // share of loads that succeed, 0 to 1
  double loadDelaySeconds = 1.0;        // from a load request to its result
  double rewardedSeconds = 5.0;         // length of a rewarded video
  double rewardedRetrySeconds = 5.0;    // wait before loading again after a failed rewarded load
  double unattendedCloseSeconds = 2.0;  // unattended: a shown ad closes after this (+ up to 1 s)
  std::uint32_t seed = 1;               // the SDK's own random stream

  // The resource's values over the defaults (a bad file: defaults and a warning); the seed is
  // the run's --seed when given, else a fresh one.
  static TestAdsSettings Load();
};

class TestAds final : public Mediation {
 public:
  static constexpr const char* kRewardedPlacement = "DefaultRewardedVideo";

  explicit TestAds(TestAdsSettings settings = TestAdsSettings::Load());
  ~TestAds() override;

  void SetConsent(bool consent) override;
  void ValidateIntegration() override;
  void Init(const std::string& appKey) override;
  void LoadBanner(BannerSize size, BannerPosition position) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void LoadInterstitial() override;
  bool ShowInterstitial() override;
  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo() override;
  void SetPaused(bool paused) override;

  // --- What is on screen (read by the view) ----------------------------------------------
  enum class Shown { None, Interstitial, Rewarded };
  struct Banner {
    bool loaded = false;
    bool visible = false;  // loaded and not hidden
    BannerSize size = BannerSize::Smart;
    BannerPosition position = BannerPosition::Bottom;
  };
  const Banner& banner() const { return banner_; }
  Shown shown() const { return shown_; }
  // Seconds left of the shown rewarded video (0 once its reward is earned).
  double rewardedRemaining() const;
  bool rewardEarned() const { return rewardEarned_; }
  bool initialized() const { return initialized_; }
  bool consent() const { return consent_; }
  const std::string& appKey() const { return appKey_; }

  // --- The player's (or a script's) hands ------------------------------------------------
  // Closes the shown ad: an interstitial raises onInterstitialClosed; a rewarded video closed
  // before its end is skipped without reward. False when nothing is shown.
  bool CloseShownAd();
  // A tap on the shown ad or the banner (traced; a test ad opens nothing).
  void ClickShownAd();
  void ClickBanner();

  // Runs what is due by the clock; the SDK's own clock object calls it once a frame.
  void Pump();
  TestAdsSettings& settings() { return settings_; }

  // Raised whenever what is on screen changes (the view rebuilds itself).
  engine::Event<> changed;

 private:
  struct Timer {
    bool armed = false;
    double due = 0;
    bool success = false;
  };
  TestAdsSettings settings_;
  std::mt19937 random_;
  bool consent_ = false;
  bool initialized_ = false;
  bool paused_ = false;
  std::string appKey_;
  Banner banner_;
  bool interstitialLoaded_ = false;
  bool rewardedAvailable_ = false;
  Shown shown_ = Shown::None;
  bool rewardEarned_ = false;
  Timer bannerLoad_, interstitialLoad_, rewardedLoad_, rewardEnd_, autoClose_;
  engine::Ref<engine::GameObject> clock_;

  double Now() const;
  bool Fills();
  void Arm(Timer& t, double delay, bool success);
  void StartLoad(Timer& t);
  void Show(Shown what);
  void ArmAutoClose(double after);
  void EnsureClock();
};

// The current mediation SDK when it is the desktop test ads, else null.
TestAds* DesktopTestAds();

}  // namespace sdk
