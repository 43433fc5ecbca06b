// The five house-ad view templates, in a portrait and a landscape layout each. Every template is
// its own canvas. The icon, video, banner and native views are drawn, and take taps, below every
// panel of the kit (the menu, its dialogues, the shop, the gameplay cards): a panel opened over
// them hides them and keeps their taps. The interstitial is a full-screen ad over everything but
// the fader and keeps every tap from the game. The icon and the video sit in the slots the main
// menu keeps free for them (HouseAdSlots), so they never touch its title or buttons at any window
// shape, and follow them when the window is resized; without a slot they keep their corner (the
// icon top left, the video top right). The banner lies along the bottom edge, the native card in
// the middle. Every canvas follows the window's orientation, not the one it was made for. Names
// and promo texts keep to as many lines as their labels hold, a longer one ending in an ellipsis.
#include <algorithm>
#include <cstdint>
#include <string>

#include "houseads/PelkoAds.h"
#include "houseads/PelkoAdsViews.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/engine/World.h"
#include "scenes/KitScenes.h"
#include "scenes/KitWidgets.h"

namespace scenes {

namespace {

using namespace widgets;
using engine::Vector2;
namespace ads = PelkoInteractive::PelkoAds;

struct Shape {
  bool portrait;
  Vector2 reference() const { return portrait ? Vector2{720, 1280} : Vector2{1280, 720}; }
};

// A house ad's controls take a press only after it has been on screen this long (see TestAdView).
constexpr double kAdPressGuard = 0.5;
// Below the kit's panel canvases (10 and up), above the world and the gameplay HUD (0).
constexpr int kIconOrder = 5, kVideoOrder = 6, kBannerOrder = 7, kNativeOrder = 8;

// Portrait canvases follow the screen's width, landscape ones its height; the view's canvas is
// switched when the window turns, so a view made for one orientation is never blown up in the
// other.
void FitCanvas(engine::Canvas& canvas, bool portrait) {
  const Shape shape{portrait};
  canvas.referenceResolution = shape.reference();
  canvas.matchWidthOrHeight = portrait ? 0.0f : 1.0f;
}

class FollowOrientation : public engine::Component {
 public:
  void LateUpdate() override {
    const bool portrait = engine::Screen::height() >= engine::Screen::width();
    if (portrait == portrait_) return;
    portrait_ = portrait;
    if (auto* canvas = GetComponent<engine::Canvas>()) FitCanvas(*canvas, portrait);
  }
  bool portrait_ = true;
};

// Puts a card into the menu's slot of that name, scaled to fit it whole and centred in it; with
// no slot on screen the card keeps its authored corner.
class FollowSlot : public engine::Component {
 public:
  std::string slotName;
  // The card to move; its placement now is the one kept without a slot.
  void Follow(engine::RectTransform& c, std::string slot) {
    card = &c;
    slotName = std::move(slot);
    authored_ = {c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition};
  }
  void LateUpdate() override {
    engine::RectTransform* c = card.get();
    if (!c) return;
    // A search by name walks every object, so it runs again only once objects were made, switched
    // on or off: a slot that shows (the menu opening) is found in that frame, and the card never
    // sits at its own corner over the menu meanwhile.
    const std::uint64_t structure = world().structureVersion();
    if (!slot_ && structure != lookedAt_) {
      lookedAt_ = structure;
      if (engine::GameObject* o = engine::GameObject::Find(slotName)) slot_ = o->GetComponent<engine::RectTransform>();
    }
    engine::RectTransform* slot = slot_.get();
    engine::Canvas* canvas = c->canvas();
    const float sf = canvas ? canvas->scaleFactor() : 0;
    if (!slot || !slot->gameObject().activeInHierarchy() || sf <= 0) {
      c->anchorMin = authored_.anchorMin;
      c->anchorMax = authored_.anchorMax;
      c->pivot = authored_.pivot;
      c->anchoredPosition = authored_.position;
      c->transform().SetLocalScale({1, 1, 1});
      return;
    }
    const engine::Rect to = slot->screenRect();
    const engine::Vector2 size = c->sizeDelta * sf;
    if (size.x <= 0 || size.y <= 0) return;
    const float fit = std::min(to.width / size.x, to.height / size.y);
    c->anchorMin = c->anchorMax = {0, 0};
    c->pivot = {0.5f, 0.5f};
    c->anchoredPosition = to.center() / sf;
    c->transform().SetLocalScale({fit, fit, 1});
  }

 private:
  struct Placement {
    engine::Vector2 anchorMin{0}, anchorMax{0}, pivot{0}, position{0};
  };
  engine::Ref<engine::RectTransform> card, slot_;
  Placement authored_;
  std::uint64_t lookedAt_ = 0;  // the world's structure at the last search
};

engine::Transform& Root(engine::GameObject& root, Shape shape, int order) {
  auto& canvas = root.AddComponent<engine::Canvas>();
  FitCanvas(canvas, shape.portrait);
  canvas.sortingOrder = order;
  root.AddComponent<engine::RectTransform>().Stretch();
  root.AddComponent<FollowOrientation>().portrait_ = shape.portrait;
  return root.transform();
}

// A rectangle pinned to a corner or edge of its parent (anchor and pivot alike).
engine::RectTransform& Pinned(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 offset,
                              Vector2 size) {
  engine::RectTransform& r = engine::RectTransform::Create(name, parent);
  r.anchorMin = r.anchorMax = r.pivot = anchor;
  r.anchoredPosition = offset;
  r.sizeDelta = size;
  return r;
}

engine::RawImage& Raw(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size) {
  auto& raw = Box(name, parent, position, size).gameObject().AddComponent<engine::RawImage>();
  raw.preserveAspect = true;
  return raw;
}

// A button whose click the view sets when it is filled.
engine::Button& TapButton(const std::string& name, engine::Transform* parent, const std::string& text, Vector2 position,
                          Vector2 size, engine::Color color) {
  engine::Image& image = Card(name, parent, position, size, color);
  image.sprite.name = "Button";
  auto& button = image.gameObject().AddComponent<engine::Button>();
  button.pressGuardSeconds = kAdPressGuard;
  if (!text.empty()) {
    engine::RectTransform& lr = engine::RectTransform::Create("Label", &image.transform());
    lr.Stretch();
    auto& t = lr.gameObject().AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = static_cast<int>(size.y * 0.42f);
    t.color = engine::colors::white;
  }
  return button;
}

// A button without a look of its own over a whole rectangle (taps on a picture).
engine::Button& ClearButton(engine::Transform* over) {
  engine::RectTransform& r = engine::RectTransform::Create("Tap", over);
  r.Stretch();
  auto& image = r.gameObject().AddComponent<engine::Image>();
  image.color = {1, 1, 1, 0};
  auto& button = r.gameObject().AddComponent<engine::Button>();
  button.pressGuardSeconds = kAdPressGuard;
  return button;
}

engine::Template Icon(Shape shape) {
  return {"IconAd", [shape](engine::GameObject& root) {
            engine::Transform& ui = Root(root, shape, kIconOrder);
            engine::RectTransform& card = Pinned("IconCard", &ui, {0, 1}, {16, -16}, {176, 214});
            Card("IconBack", &card.transform(), {0, 0}, {176, 214}, {1, 1, 1, 0.9f});
            auto& view = root.AddComponent<ads::PelkoAdsIcon>();
            engine::RawImage& icon = Raw("Icon", &card.transform(), {0, 18}, {156, 156});
            view.Components.Icon = &icon;
            view.Components.Name = &Label("Name", &card.transform(), "", {0, -84}, {168, 36}, 20);
            view.Components.Name->maxLines = 1;
            view.Components.DownloadBtn = &ClearButton(&card.transform());
            root.AddComponent<FollowSlot>().Follow(card, kHouseAdIconSlot);
          }};
}

engine::Template Banner(Shape shape) {
  return {
      "BannerAd", [shape](engine::GameObject& root) {
        engine::Transform& ui = Root(root, shape, kBannerOrder);
        const float width = shape.portrait ? 720 : 960;
        engine::RectTransform& strip = Pinned("BannerStrip", &ui, {0.5f, 0}, {0, 8}, {width - 16, 132});
        Card("BannerBack", &strip.transform(), {0, 0}, {width - 16, 132}, {1, 1, 1, 0.96f});
        auto& view = root.AddComponent<ads::PelkoAdsBanner>();
        const float left = -(width - 16) * 0.5f;
        view.Components.Icon = &Raw("Icon", &strip.transform(), {left + 66, 0}, {112, 112});
        view.Components.Name = &Label("Name", &strip.transform(), "", {left + 300, 26}, {330, 44}, 28);
        view.Components.Name->alignment = engine::TextAnchor::MiddleLeft;
        view.Components.Name->maxLines = 1;
        view.Components.PromoText = &Label("PromoText", &strip.transform(), "", {left + 300, -24}, {330, 56}, 20);
        view.Components.PromoText->alignment = engine::TextAnchor::UpperLeft;
        view.Components.PromoText->maxLines = 2;
        view.Components.DownloadBtn =
            &TapButton("DownloadBtn", &strip.transform(), "Play", {-left - 150, 0}, {170, 76}, kGreen);
        view.Components.CloseBtn = &TapButton("CloseBtn", &strip.transform(), "x", {-left - 26, 44}, {40, 40}, kGrey);
      }};
}

engine::Template Interstitial(Shape shape) {
  return {
      "InterstitialAd", [shape](engine::GameObject& root) {
        engine::Transform& ui = Root(root, shape, 900);
        auto& view = root.AddComponent<ads::PelkoAdsInterstitial>();
        // The creative itself, stretched and dimmed, fills the screen behind (and takes every tap
        // that misses the buttons, so nothing reaches the game).
        engine::RectTransform& bg = engine::RectTransform::Create("AdBG", &ui);
        bg.Stretch();
        auto& back = bg.gameObject().AddComponent<engine::RawImage>();
        back.color = {0.17f, 0.18f, 0.24f, 1};  // dimmed by its tint: no second full-screen layer
        view.Components.AdBG = &back;
        if (shape.portrait) {  // one column: picture, then icon and name, then the button
          view.Components.AdImage = &Raw("AdImage", &ui, {0, 190}, {680, 383});
          view.Components.Icon = &Raw("Icon", &ui, {-230, -120}, {140, 140});
          view.Components.Name = &Label("Name", &ui, "", {70, -90}, {440, 60}, 40, engine::colors::white);
          view.Components.PromoText = &Label("PromoText", &ui, "", {70, -160}, {440, 70}, 24, engine::colors::white);
          view.Components.Name->alignment = engine::TextAnchor::MiddleLeft;
          view.Components.PromoText->alignment = engine::TextAnchor::UpperLeft;
          view.Components.Name->maxLines = 1;
          view.Components.PromoText->maxLines = 2;
          view.Components.DownloadBtn = &TapButton("DownloadBtn", &ui, "Play now", {0, -330}, {420, 100}, kGreen);
        } else {  // two columns: the picture on the left, the game and its button on the right
          view.Components.AdImage = &Raw("AdImage", &ui, {-170, 30}, {600, 338});
          view.Components.Icon = &Raw("Icon", &ui, {260, 170}, {120, 120});
          view.Components.Name = &Label("Name", &ui, "", {260, 70}, {340, 56}, 36, engine::colors::white);
          view.Components.PromoText = &Label("PromoText", &ui, "", {260, -5}, {340, 80}, 22, engine::colors::white);
          view.Components.PromoText->alignment = engine::TextAnchor::UpperCenter;
          view.Components.Name->maxLines = 1;
          view.Components.PromoText->maxLines = 3;
          view.Components.DownloadBtn = &TapButton("DownloadBtn", &ui, "Play now", {260, -120}, {320, 90}, kGreen);
        }
        // The close control in the top-right corner, ringed by its filling wait.
        engine::RectTransform& corner = Pinned("CloseCorner", &ui, {1, 1}, {-24, -24}, {84, 84});
        engine::Image& fill = Card("CloseFill", &corner.transform(), {0, 0}, {84, 84}, engine::colors::white);
        fill.sprite.name = "Circle";
        fill.type = engine::Image::Type::Filled;
        fill.fillMethod = engine::Image::FillMethod::Radial360;
        fill.fillOrigin = 2;
        view.Components.CloseFill = &fill;
        engine::Button& close = TapButton("CloseBtn", &corner.transform(), "x", {0, 0}, {64, 64}, kInk);
        close.GetComponent<engine::Image>()->sprite.name = "Circle";
        view.Components.CloseBtn = &close;
      }};
}

engine::Template Native(Shape shape) {
  return {"NativeAd", [shape](engine::GameObject& root) {
            engine::Transform& ui = Root(root, shape, kNativeOrder);
            auto& view = root.AddComponent<ads::PelkoAdsNative>();
            engine::RectTransform& card = Box("NativeCard", &ui, {0, 0}, {620, 520});
            Card("NativeBack", &card.transform(), {0, 0}, {620, 520}, kCard);
            view.NativeObject = &card;
            view.Components.AdImage = &Raw("AdImage", &card.transform(), {0, 80}, {580, 326});
            view.Components.Icon = &Raw("Icon", &card.transform(), {-240, -160}, {100, 100});
            view.Components.Name = &Label("Name", &card.transform(), "", {-20, -130}, {320, 44}, 28);
            view.Components.Name->alignment = engine::TextAnchor::MiddleLeft;
            view.Components.Name->maxLines = 1;
            view.Components.PromoText = &Label("PromoText", &card.transform(), "", {-20, -190}, {320, 60}, 18);
            view.Components.PromoText->alignment = engine::TextAnchor::UpperLeft;
            view.Components.PromoText->maxLines = 2;
            view.Components.DownloadBtn =
                &TapButton("DownloadBtn", &card.transform(), "Install", {220, -170}, {140, 70}, kGreen);
          }};
}

engine::Template Video(Shape shape) {
  return {"VideoAd", [shape](engine::GameObject& root) {
            engine::Transform& ui = Root(root, shape, kVideoOrder);
            auto& player = root.AddComponent<engine::VideoPlayer>();
            auto& view = root.AddComponent<ads::PelkoAdsVideo>();
            engine::RectTransform& card = Pinned("VideoCard", &ui, {1, 1}, {-16, -16}, {256, 190});
            Card("VideoBack", &card.transform(), {0, 0}, {256, 190}, {1, 1, 1, 0.9f});
            view.VideoObject = &card;
            engine::RawImage& screen = Raw("VideoScreen", &card.transform(), {0, 18}, {240, 135});
            screen.picture = player.texture();
            view.AppName = &Label("AppName", &card.transform(), "", {0, -74}, {240, 32}, 20);
            view.AppName->maxLines = 1;
            ClearButton(&card.transform());
            root.AddComponent<FollowSlot>().Follow(card, kHouseAdVideoSlot);
          }};
}

}  // namespace

void RegisterHouseAdTemplates() {
  using P = ads::PelkoAds;
  for (const Shape shape : {Shape{true}, Shape{false}}) {
    const std::string suffix = shape.portrait ? " (Portrait)" : " (Landscape)";
    engine::Resources::RegisterTemplate(P::kIconPrefab + suffix, Icon(shape));
    engine::Resources::RegisterTemplate(P::kBannerPrefab + suffix, Banner(shape));
    engine::Resources::RegisterTemplate(P::kInterstitialPrefab + suffix, Interstitial(shape));
    engine::Resources::RegisterTemplate(P::kNativePrefab + suffix, Native(shape));
    engine::Resources::RegisterTemplate(P::kVideoPrefab + suffix, Video(shape));
  }
}

}  // namespace scenes
