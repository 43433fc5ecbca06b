/*
 * Imitates an ad SDK without a network. Load and show calls only set state and arm timers; Pump,
 * called once a frame by a clock object, fires the timers that are due, updates the state and
 * raises the events. Fill results and closing jitter come from one seeded random stream, so the
 * order of draws matters for repeatable runs. At most one full-screen ad is shown at a time,
 * tracked by shown_, and every way of closing it goes through CloseShownAd.
 */
#include "platform/sdk/TestAds.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/sdk/SdkTrace.h"

namespace sdk {

namespace {

constexpr const char* kSettingsPath = "PelkoInteractive/Vantle/TestAds";

void Call(std::string_view call, const engine::Trace::Fields& args = engine::Trace::Fields::object()) {
  TraceCall("mediation", call, args);
}

const char* PositionName(BannerPosition p) { return p == BannerPosition::Top ? "TOP" : "BOTTOM"; }

// Pumps the current test ads once a frame (step 3), whatever scene is loaded.
class TestAdsClock : public engine::Component {
 public:
  // Looks the ads up every frame instead of keeping a pointer, so the clock does nothing while no
  // desktop test ads are current.
  void Update() override {
    if (TestAds* ads = DesktopTestAds()) ads->Pump();
  }
};

// A number of the settings file; a missing member keeps the default, a bad one warns.
void ReadNumber(const nlohmann::ordered_json& j, const char* key, double low, double high, double& out) {
  // On every early return out keeps the value it came with, which is how the defaults survive.
  if (!j.contains(key)) return;
  const auto& v = j[key];
  // The type test comes first because reading a non-number as double throws. The finite test is
  // needed since NaN would pass both range comparisons.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low || v.get<double>() > high) {
    engine::Debug::LogWarning(std::string("Test ads settings: ") + key + " must be a number from " +
                              std::to_string(low) + " to " + std::to_string(high) + "; the default is used");
    return;
  }
  out = v.get<double>();
}

}  // namespace

TestAdsSettings TestAdsSettings::Load() {
  TestAdsSettings s;
  const auto& options = engine::LaunchOptions::Current();
  // Set before the file is read, so a seed from the launch options also holds when the defaults
  // are used.
  s.seed = options.seed ? *options.seed : std::random_device{}();
  std::string error;
  const auto j = engine::Resources::LoadJson(kSettingsPath, &error);
  if (!j) {
    if (!error.empty()) engine::Debug::LogWarning("Test ads settings: " + error + "; the defaults are used");
    return s;
  }
  if (!j->is_object()) {
    engine::Debug::LogWarning("Test ads settings: not a JSON object; the defaults are used");
    return s;
  }
  // ReadNumber writes a double while the fill rate is a float, hence the detour through a local.
  double fill = s.fillRate;
  ReadNumber(*j, "FillRate", 0, 1, fill);
  s.fillRate = static_cast<float>(fill);
  ReadNumber(*j, "LoadDelaySeconds", 0, 3600, s.loadDelaySeconds);
  ReadNumber(*j, "RewardedSeconds", 0, 3600, s.rewardedSeconds);
  ReadNumber(*j, "RewardedRetrySeconds", 0, 3600, s.rewardedRetrySeconds);
  ReadNumber(*j, "UnattendedCloseSeconds", 0, 3600, s.unattendedCloseSeconds);
  return s;
}

TestAds::TestAds(TestAdsSettings settings) : settings_(settings), random_(settings.seed) {}

TestAds::~TestAds() {
  // The clock object survives scene changes, so it has to be removed here; without a current world
  // there is nothing to remove it from.
  if (engine::GameObject* clock = clock_.get(); clock && engine::World::TryCurrent())
    engine::World::Current().Destroy(*clock);
}

// Unscaled time keeps ad timers running at normal speed when the game slows or stops its own time.
// Without a world the time is 0.
double TestAds::Now() const {
  const engine::World* w = engine::World::TryCurrent();
  return w ? w->unscaledTime() : 0.0;
}

bool TestAds::Fills() {
  // Drawn for every load, so the stream (and a seeded run) does not depend on the fill rate.
  const double draw = static_cast<double>(random_()) / 4294967296.0;
  // A 32-bit draw divided by 2^32 lies from 0 up to but not including 1, so rate 1 always fills
  // and rate 0 never does. A draw of 1073741824 gives 0.25, which fills at rate 0.5.
  return draw < settings_.fillRate;
}

void TestAds::EnsureClock() {
  // The clock is created at the first armed timer, not in the constructor, as there may be no
  // world yet. If there is still none, the next Arm tries again.
  if (clock_ || !engine::World::TryCurrent()) return;
  engine::GameObject& o = engine::GameObject::Create("TestAdsClock");
  o.AddComponent<TestAdsClock>();
  o.world().DontDestroyOnLoad(o);
  clock_ = &o;
}

// The outcome is fixed when the timer is armed and acted on when it fires. Arming a timer that is
// already running replaces it, so two quick loads of one kind give a single result.
void TestAds::Arm(Timer& t, double delay, bool success) {
  t.armed = true;
  t.due = Now() + delay;
  t.success = success;
  EnsureClock();
}

void TestAds::StartLoad(Timer& t) { Arm(t, settings_.loadDelaySeconds, Fills()); }

double TestAds::rewardedRemaining() const {
  if (shown_ != Shown::Rewarded || rewardEarned_ || !rewardEnd_.armed) return 0;
  // The due time can pass before Pump handles it, hence the floor at 0.
  return std::max(0.0, rewardEnd_.due - Now());
}

void TestAds::SetConsent(bool consent) {
  Call("SetConsent", {{"consent", consent}});
  consent_ = consent;
}

void TestAds::ValidateIntegration() {
  Call("ValidateIntegration");
  engine::Debug::Log("Test ads: integration valid (desktop test mode, no network)");
}

void TestAds::Init(const std::string& appKey) {
  Call("Init", {{"appKey", appKey}});
  // A repeated Init is traced but keeps the first key and leaves the running rewarded load alone.
  if (initialized_) return;
  initialized_ = true;
  appKey_ = appKey;
  StartLoad(rewardedLoad_);
}

void TestAds::LoadBanner(BannerSize size, BannerPosition position) {
  Call("LoadBanner", {{"size", BannerSizeName(size)}, {"position", PositionName(position)}});
  const bool wasVisible = banner_.visible;
  // The old banner is gone at once, not when the new one arrives; views are told only if it was on
  // screen.
  banner_ = Banner{false, false, size, position};
  if (wasVisible) changed.Invoke();
  if (!initialized_) {
    Arm(bannerLoad_, 0, false);  // reported in a later frame, as a real SDK does
    return;
  }
  StartLoad(bannerLoad_);
}

void TestAds::DisplayBanner() {
  Call("DisplayBanner");
  if (!banner_.loaded || banner_.visible) return;
  banner_.visible = true;
  changed.Invoke();
}

void TestAds::HideBanner() {
  Call("HideBanner");
  // The banner stays loaded, so DisplayBanner can bring it back without a new load.
  if (!banner_.visible) return;
  banner_.visible = false;
  changed.Invoke();
}

void TestAds::DestroyBanner() {
  Call("DestroyBanner");
  // Without this a load still under way would put the banner back on screen after its removal.
  bannerLoad_.armed = false;
  const bool wasVisible = banner_.visible;
  banner_.loaded = banner_.visible = false;
  if (wasVisible) changed.Invoke();
}

void TestAds::LoadInterstitial() {
  Call("LoadInterstitial");
  // Asking for a new interstitial gives up one that was ready, so it cannot be shown until the new
  // load succeeds.
  interstitialLoaded_ = false;
  if (!initialized_) return;
  StartLoad(interstitialLoad_);
}

void TestAds::Show(Shown what) {
  shown_ = what;
  rewardEarned_ = false;
  changed.Invoke();
}

// Only unattended runs close ads by themselves. With a 10 second video, a 2 second closing delay
// and a jitter of 0.5, the ad closes after 12.5 seconds. The jitter is drawn from the same stream
// as the fills.
void TestAds::ArmAutoClose(double after) {
  if (!engine::Application::unattended()) return;
  const double jitter = static_cast<double>(random_()) / 4294967296.0;
  Arm(autoClose_, after + settings_.unattendedCloseSeconds + jitter, true);
}

void TestAds::ShowInterstitial() {
  Call("ShowInterstitial");
  // When another ad is in the way, the loaded interstitial is kept and can be shown later.
  if (!interstitialLoaded_ || shown_ != Shown::None) {
    Call("onInterstitialShowFailed",
         {{"error", interstitialLoaded_ ? "another ad is showing" : "no interstitial loaded"}});
    return;
  }
  interstitialLoaded_ = false;
  Show(Shown::Interstitial);
  ArmAutoClose(0);
}

// A loaded video counts as unavailable while any full-screen ad is showing, which also stops
// ShowRewardedVideo from replacing that ad.
bool TestAds::IsRewardedVideoAvailable() { return rewardedAvailable_ && shown_ == Shown::None; }

void TestAds::ShowRewardedVideo() {
  Call("ShowRewardedVideo");
  if (!IsRewardedVideoAvailable()) {
    Call("onRewardedVideoShowFailed", {{"error", "no rewarded video available"}});
    return;
  }
  rewardedAvailable_ = false;
  Show(Shown::Rewarded);
  Arm(rewardEnd_, settings_.rewardedSeconds, true);
  // Counting from the end of the video lets an unattended run earn the reward before the ad
  // closes.
  ArmAutoClose(settings_.rewardedSeconds);
  Call("onRewardedVideoAvailabilityChanged", {{"available", false}});
  onRewardedVideoAvailabilityChanged.Invoke(false);
}

void TestAds::SetPaused(bool paused) {
  Call("SetPaused", {{"paused", paused}});
  // Due times are not shifted, so a timer whose time has passed during the pause fires at the
  // first Pump after it.
  paused_ = paused;
}

// The state is copied and reset before any event goes out, so a handler already finds the screen
// free and may show the next ad.
bool TestAds::CloseShownAd() {
  if (shown_ == Shown::None) return false;
  const Shown was = shown_;
  const bool earned = rewardEarned_;
  shown_ = Shown::None;
  rewardEarned_ = false;
  // Disarming the reward timer means a video closed early cannot pay out later.
  rewardEnd_.armed = autoClose_.armed = false;
  changed.Invoke();
  if (was == Shown::Interstitial) {
    Call("onInterstitialClosed");
    onInterstitialClosed.Invoke();
  } else {
    // The trace tells watched from skipped by name, while subscribers get one event with the
    // earned flag. Loading the next video starts before that event.
    Call(earned ? "onRewardedVideoClosed" : "onRewardedVideoSkipped");
    if (initialized_) StartLoad(rewardedLoad_);
    onRewardedVideoClosed.Invoke(earned);
  }
  return true;
}

void TestAds::ClickShownAd() {
  if (shown_ == Shown::None) return;
  Call(shown_ == Shown::Interstitial ? "onInterstitialClicked" : "onRewardedVideoClicked");
}

void TestAds::ClickBanner() {
  if (banner_.visible) Call("onBannerClicked");
}

void TestAds::Pump() {
  if (paused_) return;
  const double now = Now();
  // A timer is disarmed before its result is handled, so a handler may arm the same one again
  // without it being lost.
  auto due = [now](Timer& t) {
    if (!t.armed || t.due > now) return false;
    t.armed = false;
    return true;
  };
  if (due(bannerLoad_)) {
    if (bannerLoad_.success) {
      banner_.loaded = banner_.visible = true;  // a loaded banner shows unless hidden
      changed.Invoke();
      Call("onBannerLoaded");
      onBannerLoaded.Invoke();
    } else {
      const std::string error = initialized_ ? "No fill (test ads)" : "SDK not initialised";
      Call("onBannerLoadFailed", {{"error", error}});
      onBannerLoadFailed.Invoke(error);
    }
  }
  if (due(interstitialLoad_)) {
    if (interstitialLoad_.success) {
      interstitialLoaded_ = true;
      Call("onInterstitialReady");
      onInterstitialReady.Invoke();
    } else {
      // A failed interstitial is only traced and not retried; it takes another LoadInterstitial to
      // try again.
      Call("onInterstitialLoadFailed", {{"error", "No fill (test ads)"}});
    }
  }
  if (due(rewardedLoad_)) {
    if (rewardedLoad_.success) {
      rewardedAvailable_ = true;
      Call("onRewardedVideoAvailabilityChanged", {{"available", true}});
      onRewardedVideoAvailabilityChanged.Invoke(true);
    } else {
      Call("onRewardedVideoLoadFailed", {{"error", "No fill (test ads)"}});
      // Rewarded videos retry by themselves, with a fresh fill draw. A retry wait of 5 seconds and
      // a load delay of 1 give the next result after 6.
      Arm(rewardedLoad_, settings_.rewardedRetrySeconds + settings_.loadDelaySeconds, Fills());
    }
  }
  // Handled before the automatic close below, so when both are due in one frame the ad closes with
  // its reward earned. Earning it does not close the ad.
  if (due(rewardEnd_) && shown_ == Shown::Rewarded) {
    rewardEarned_ = true;
    changed.Invoke();
    Call("onRewardedVideoRewarded", {{"placement", kRewardedPlacement}});
    onRewardedVideoRewarded.Invoke(kRewardedPlacement);
  }
  if (due(autoClose_)) CloseShownAd();
}

}  // namespace sdk
