// The on-screen form of the desktop test ads: the banner strip at the top or bottom in the size
// the game asked for, and the shown interstitial or rewarded video as a full-screen card over a
// dark shade that takes every press. The cards are plainly marked "Test ad". Their buttons are
// named so that a script's `click TestAdCloseButton` closes the shown ad, and the back key
// (Escape) presses the close button.
#include <cmath>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/sdk/TestAds.h"
#include "scenes/KitScenes.h"
#include "scenes/KitWidgets.h"
#include "scenes/PanelLayout.h"

namespace scenes {

namespace {

using namespace widgets;
using sdk::TestAds;

const engine::Color kAdInk{0.12f, 0.12f, 0.14f, 1};
const engine::Color kAdMark{1.0f, 0.82f, 0.2f, 1};  // the yellow of the "Test ad" marks
// An ad's controls take a press only after it has been on screen this long: a tap or a hold meant
// for the game never lands on an ad that has just appeared.
constexpr double kAdPressGuard = 0.5;

// Banner sizes in density-independent units (the canvas below is 360 units across a phone).
engine::Vector2 BannerUnits(sdk::BannerSize size) {
  switch (size) {
    case sdk::BannerSize::Banner: return {320, 50};
    case sdk::BannerSize::Large: return {320, 100};
    case sdk::BannerSize::Rectangle: return {300, 250};
    case sdk::BannerSize::Smart: break;
  }
  return {0, 50};  // smart: the full width
}

class TestAdView : public engine::Component {
 public:
  void Awake() override {
    if (TestAds* ads = sdk::DesktopTestAds()) ads->changed.Add(this, &TestAdView::Rebuild);
    Rebuild();
  }
  void OnDestroy() override {
    if (TestAds* ads = sdk::DesktopTestAds()) ads->changed.Remove(this, &TestAdView::Rebuild);
    PanelLayout::ReserveBottom(0);
  }
  void Update() override {
    TestAds* ads = sdk::DesktopTestAds();
    if (!ads || ads->shown() != TestAds::Shown::Rewarded || !countdown_) return;
    const int left = static_cast<int>(std::ceil(ads->rewardedRemaining()));
    countdown_->text = ads->rewardEarned() ? "Reward earned!" : "Reward in " + std::to_string(left) + " s";
  }

 private:
  engine::Ref<engine::GameObject> banner_, card_;
  engine::Ref<engine::Text> countdown_;

  void Clear(engine::Ref<engine::GameObject>& o) {
    if (engine::GameObject* old = o.get()) {
      old->SetActive(false);
      world().Destroy(*old);
    }
    o.reset();
  }

  void Rebuild() {
    Clear(banner_);
    Clear(card_);
    countdown_.reset();
    reserveUnits_ = 0;
    TestAds* ads = sdk::DesktopTestAds();
    if (!ads) return;
    if (ads->banner().visible) BuildBanner(*ads);
    if (ads->shown() != TestAds::Shown::None) BuildCard(*ads);
  }

  void BuildBanner(TestAds& ads) {
    const TestAds::Banner& b = ads.banner();
    const engine::Vector2 units = BannerUnits(b.size);
    const bool top = b.position == sdk::BannerPosition::Top;
    engine::RectTransform& r = engine::RectTransform::Create("TestAdBanner", &transform());
    const float edge = top ? 1.0f : 0.0f;
    if (b.size == sdk::BannerSize::Smart) {
      r.anchorMin = {0, edge};
      r.anchorMax = {1, edge};
    } else {
      r.anchorMin = r.anchorMax = {0.5f, edge};
    }
    r.pivot = {0.5f, edge};
    r.sizeDelta = units;
    r.gameObject().AddComponent<engine::Image>().color = kAdInk;
    auto& tap = r.gameObject().AddComponent<engine::Button>();
    tap.pressGuardSeconds = kAdPressGuard;
    tap.onClick.AddListener(ads_object(), [] {
      if (TestAds* a = sdk::DesktopTestAds()) a->ClickBanner();
    });
    const std::string text = std::string("Test ad  \xC2\xB7  ") + sdk::BannerSizeName(b.size) + " banner";
    engine::Text& label = Label("TestAdBannerText", &r.transform(), text, {0, 0}, {300, 40}, 16, kAdMark);
    label.rectTransform()->Stretch();
    banner_ = &r.gameObject();
    // The kit's panels keep clear of a bottom banner (its height follows the window's scale).
    if (!top) reserveUnits_ = units.y;
  }
  float reserveUnits_ = 0;

  void LateUpdate() override {
    const auto* canvas = GetComponent<engine::Canvas>();
    const bool bottom = banner_ && banner_->activeInHierarchy() && reserveUnits_ > 0;
    PanelLayout::ReserveBottom(bottom && canvas ? reserveUnits_ * canvas->scaleFactor() : 0);
  }

  void BuildCard(TestAds& ads) {
    const bool rewarded = ads.shown() == TestAds::Shown::Rewarded;
    engine::RectTransform& shade = engine::RectTransform::Create("TestAdShade", &transform());
    shade.Stretch();
    shade.gameObject().AddComponent<engine::Image>().color = {0, 0, 0, 0.85f};

    // A tall card on a portrait screen, a wide one on a landscape screen (both fit 360 x 320).
    const bool wide = engine::Screen::width() > engine::Screen::height();
    const engine::Vector2 size = wide ? engine::Vector2{520, 300} : engine::Vector2{300, 420};
    const float top = size.y * 0.5f;
    engine::Image& card = Card("TestAdCard", &shade.transform(), {0, 0}, size, kAdInk);
    auto& tap = card.gameObject().AddComponent<engine::Button>();
    tap.pressGuardSeconds = kAdPressGuard;
    tap.onClick.AddListener(ads_object(), [] {
      if (TestAds* a = sdk::DesktopTestAds()) a->ClickShownAd();
    });
    engine::Transform* c = &card.transform();
    Label("TestAdMark", c, "Test ad", {0, top - 55}, {260, 50}, 36, kAdMark);
    Label("TestAdKind", c, rewarded ? "Rewarded video" : "Interstitial", {0, top - 100}, {260, 30}, 20,
          engine::colors::white);
    Label("TestAdBody", c,
          rewarded ? "Watch to the end to earn the reward. Skipping earns nothing."
                   : "A full-screen ad shows here in the released game. Close it to go on.",
          {0, wide ? top - 160 : 0}, {size.x - 50, 90}, 16, {0.85f, 0.86f, 0.9f, 1});
    if (rewarded) countdown_ = &Label("TestAdCountdown", c, "", {0, -top + 105}, {260, 40}, 24, kAdMark);

    const char* closeText = !rewarded ? "X" : ads.rewardEarned() ? "Close" : "Skip";
    const engine::Vector2 closeAt =
        rewarded ? engine::Vector2{0, -top + 45} : engine::Vector2{size.x * 0.5f - 25, top - 25};
    const engine::Vector2 closeSize = rewarded ? engine::Vector2{160, 50} : engine::Vector2{40, 40};
    MakeButton("TestAdCloseButton", c, closeText, closeAt, closeSize, rewarded ? kBlue : kGrey, ads_object(), [] {
      if (TestAds* a = sdk::DesktopTestAds()) a->CloseShownAd();
    }).pressGuardSeconds = kAdPressGuard;
    card_ = &shade.gameObject();
  }

  // Listeners live as long as this view.
  const engine::Object& ads_object() const { return *this; }
};

}  // namespace

void EnsureTestAdView() {
  if (engine::FindObjectOfType<TestAdView>()) return;
  engine::GameObject& root = engine::GameObject::Create("TestAds");
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.referenceResolution = {360, 640};
  canvas.sortingOrder = 800;  // over the game's panels, under native dialogues and consent
  root.AddComponent<engine::RectTransform>().Stretch();
  root.AddComponent<TestAdView>();
  root.world().DontDestroyOnLoad(root);
}

}  // namespace scenes
