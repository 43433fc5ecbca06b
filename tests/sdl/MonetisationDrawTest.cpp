// The test ads and the consent dialogue as the window draws them, on portrait and landscape
// screens: the banner strip where the game asked for it, the interstitial and rewarded cards and
// their close buttons taking a real pointer press, and the consent dialogue's brand in navy.
// With SUDS_SHOT_DIR set, each frame is also written there as a PNG (monetisation-*.png) to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "GlFixture.h"
#include "common/SharedUtils.h"
#include "monetisation/VT_PrivacyConsent.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/sdk/TestAds.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/FrameView.h"
#include "scenes/KitScenes.h"
#include "scenes/Scenes.h"

using namespace engine;

namespace {

struct Shape {
  int w, h;
};
const Shape kShapes[] = {{720, 1280}, {1280, 720}, {1024, 768}};

// One fixture serves all the shapes of a test: Open builds a new window, world and view for each,
// and the tests end each pass of their loop with TearDown, so it runs again when the test
// framework calls it at the end.
struct AdsDraw : GlFixture {
  std::unique_ptr<World> world;
  std::unique_ptr<sdl::FrameView> view;
  sdl::FrameStats stats{4};

  void Open(Shape s) {
    OpenWindow(s.w, s.h);
    Screen::SetSize(s.w, s.h);
    world = std::make_unique<World>();
    view = std::make_unique<sdl::FrameView>();
    view->defaultBackground = {0.45f, 0.72f, 0.95f, 1};
  }
  // Has to bear being run twice in a row. The second run resets pointers that are already null,
  // clears an SDK that is already cleared and sets the same screen size again.
  void TearDown() override {
    view.reset();
    world.reset();
    sdk::SetMediationSdk(nullptr);
    Screen::SetSize(720, 1280);
  }
  // Each frame moves the world on by a sixtieth of a second before it is drawn, so widgets changed
  // by the test since the last step are brought up to date first. The window size in the PNG's
  // name keeps the shapes from overwriting each other's pictures.
  sdl::Image Frame(const std::string& name) {
    world->Step(1.0 / 60);
    view->Draw(*world, width, height, {0, 0}, stats);
    sdl::Image img = Read();
    if (const char* dir = std::getenv("SUDS_SHOT_DIR"))
      sdl::WritePng(std::filesystem::path(dir) /
                        ("monetisation-" + name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png"),
                    img);
    return img;
  }
  // Presses and releases the pointer at the centre of a widget, as a player's tap.
  void Tap(const std::string& name) {
    GameObject* o = GameObject::Find(name);
    // A failed ASSERT returns from Tap alone, and the calling test goes on to its own checks.
    ASSERT_NE(o, nullptr) << name;
    const Vector2 at = o->GetComponent<RectTransform>()->screenRect().center();
    // Press and release go in with a step between them, so the world sees the button held in one
    // step and let go in the next.
    Input::Push({PointerEvent::Type::Down, at});
    world->Step(1.0 / 60);
    Input::Push({PointerEvent::Type::Up, at});
    world->Step(1.0 / 60);
  }
  // Share of the pixels in a screen rectangle (pixels, origin bottom left) matching a colour.
  static float Share(const sdl::Image& img, Rect r, int red, int green, int blue, int tolerance = 12) {
    // The rectangle is cut to the image and its edges are truncated to whole pixels: x from 10.6
    // to 30.6 counts columns 10 to 29. A rectangle wholly off the image has no pixels and gives 0
    // instead of dividing by zero.
    int hit = 0, all = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(img.height, int(r.yMax())); ++y)
      for (int x = std::max(0, int(r.x)); x < std::min(img.width, int(r.xMax())); ++x, ++all)
        hit += IsColor(At(img, x, y), red, green, blue, tolerance);
    return all ? float(hit) / float(all) : 0;
  }
  static Rect RectOf(const std::string& name) {
    return GameObject::Find(name)->GetComponent<RectTransform>()->screenRect();
  }
};

// With no load delay, a single step is enough for a load to report. The SDK is handed over by
// unique_ptr, so the returned reference is good only until TearDown sets another one.
sdk::TestAds& InstallAds() {
  sdk::TestAdsSettings s;
  s.loadDelaySeconds = 0;
  s.rewardedSeconds = 5;
  sdk::SetMediationSdk(std::make_unique<sdk::TestAds>(s));
  return *sdk::DesktopTestAds();
}

}  // namespace

TEST_F(AdsDraw, TheTestAdsShowAndTheirCloseButtonsTakeAPress) {
  for (const Shape s : kShapes) {
    Open(s);
    sdk::TestAds& ads = InstallAds();
    scenes::EnsureTestAdView();
    ads.Init("key");
    ads.LoadBanner(sdk::BannerSize::Smart, sdk::BannerPosition::Bottom);
    ads.LoadInterstitial();
    world->Step(1.0 / 60);  // the loads report
    ASSERT_TRUE(ads.banner().visible);
    sdl::Image img = Frame("banner");
    const Rect strip = RectOf("TestAdBanner");
    EXPECT_NEAR(strip.width, width, 1) << "a smart banner spans the width";
    EXPECT_NEAR(strip.y, 0, 1) << "at the bottom";
    EXPECT_GT(Share(img, strip, 31, 31, 36), 0.5f) << "a dark strip";
    EXPECT_GT(Share(img, strip, 255, 209, 51, 40), 0.005f) << "marked in yellow";

    ads.ShowInterstitial();
    img = Frame("interstitial");
    const Rect card = RectOf("TestAdCard");
    EXPECT_TRUE(card.x >= 0 && card.y >= 0 && card.xMax() <= width && card.yMax() <= height) << "the card fits";
    EXPECT_GT(Share(img, RectOf("TestAdMark"), 255, 209, 51, 40), 0.02f) << "\"Test ad\" on the card";
    Tap("TestAdCloseButton");
    EXPECT_EQ(ads.shown(), sdk::TestAds::Shown::Interstitial) << "a tap as it appears is swallowed";
    world->Step(0.5);  // on screen long enough to take a press
    Tap("TestAdCloseButton");
    EXPECT_EQ(ads.shown(), sdk::TestAds::Shown::None) << "closed by a tap";

    world->Step(1.0 / 60);  // the rewarded video has loaded since Init
    ads.ShowRewardedVideo();
    world->Step(1.0);
    img = Frame("rewarded");
    EXPECT_GT(Share(img, RectOf("TestAdCountdown"), 255, 209, 51, 40), 0.02f) << "the count-down is drawn";
    Tap("TestAdCloseButton");
    EXPECT_EQ(ads.shown(), sdk::TestAds::Shown::None) << "skipped by a tap";
    TearDown();
  }
}

TEST_F(AdsDraw, TheConsentDialogueFitsBothOrientationsWithTheBrandInNavy) {
  scenes::RegisterMonetisationContent();
  for (const Shape s : kShapes) {
    Open(s);
    GameObject& host = GameObject::Create("Vantle");
    auto& flow = host.AddComponent<PelkoInteractive::Vantle::VT_PrivacyConsent>();
    const bool landscape = s.w > s.h;
    const char* path = landscape ? flow.kLandscapeDialogue : flow.kPortraitDialogue;
    GameObject& dialogue = world->Instantiate(Resources::RequireTemplate(path), &host.transform());
    auto* d = dialogue.GetComponent<PelkoInteractive::Vantle::ConsentDialogue>();
    flow.ConsentDialogue = &dialogue;
    d->SetConsentComponent(flow);
    const sdl::Image img = Frame(std::string("consent-") + (landscape ? "landscape" : "portrait"));
    const Rect card = RectOf("ConsentCard");
    EXPECT_GE(card.x, 0);
    EXPECT_LE(card.xMax(), width);
    EXPECT_GE(card.y, 0);
    EXPECT_LE(card.yMax(), height) << "the card fits the screen";
    // The label's thin rounded strokes ink under a hundredth of its box.
    EXPECT_GT(Share(img, RectOf("ConsentPrivacyToggleLabel"), 0, 0, 128, 30), 0.004f) << "the brand in navy";
    Tap("ConsentCloseButton");
    EXPECT_FALSE(dialogue.activeSelf()) << "the close button takes a press";
    TearDown();
  }
}
