// House-ad views drawn by the window at phone and desktop shapes: the icon, the interstitial and
// a video frame show the pixels of their creatives, every view stays inside the window, and long
// texts stay inside their cards.
// With SUDS_SHOT_DIR set, each frame is also written there as a PNG to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GlFixture.h"
#include "houseads/PelkoAds.h"
#include "houseads/PelkoAdsViews.h"
#include "monetisation/Vantle.h"
#include "platform/engine/Application.h"
#include "platform/engine/BackgroundWork.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/FrameView.h"
#include "platform/sdl/ShotNotes.h"
#include "platform/sdl/UiRenderer.h"
#include "scenes/KitScenes.h"

using namespace engine;
namespace fs = std::filesystem;
namespace ads = PelkoInteractive::PelkoAds;

namespace {

const fs::path kCreatives = SUDS_SAMPLE_CREATIVES;

struct HouseAdDraw : GlFixture {
  fs::path data;
  std::unique_ptr<World> world;
  std::unique_ptr<sdl::FrameView> view;
  sdl::FrameStats stats{4};
  ads::PelkoAds* houseAds = nullptr;

  void Open(int w, int h) {
    OpenWindow(w, h);
    Screen::SetSize(w, h);
    std::string pattern = (fs::temp_directory_path() / "suds-housead-XXXXXX").string();
    data = ::mkdtemp(pattern.data());
    fs::copy(kCreatives / "17", data / "12");  // the catalogue below names them 12 and 17
    fs::copy(kCreatives / "23", data / "17");
    Application::SetPersistentDataPath(data);
    scenes::RegisterHouseAdTemplates();
    world = std::make_unique<World>();
    view = std::make_unique<sdl::FrameView>();
    view->defaultBackground = {0, 0, 0, 1};
    GameObject& vt = GameObject::Create("Vantle");
    auto& controller = vt.AddComponent<PelkoInteractive::Vantle::Vantle>();
    houseAds = &vt.AddComponent<ads::PelkoAds>();
    controller._PelkoAds = houseAds;
    auto url = [](const char* name, int project, int type, const char* file) {
      return ads::CrossPromoURL{name, project, type, std::to_string(project) + "/" + file, "https://example.com"};
    };
    houseAds->crossPromoURLs = {url("Bubble Burst", 12, 1, "icon.png"), url("Bubble Burst", 12, 2, "interstitial.png"),
                                url("Bubble Burst", 12, 4, "video.mp4"), url("Tile Tower", 17, 1, "icon.png"),
                                url("Tile Tower", 17, 2, "interstitial.png")};
    houseAds->crossPromoData.emplace_back(12).PromoMessage = {"Pop every bubble before the timer runs out!"};
    houseAds->FetchCompleted = true;
    houseAds->CacheAdPrefabs();
  }
  void TearDown() override {
    BackgroundWork::Drain();
    view.reset();
    world.reset();
    Screen::SetSize(720, 1280);
    Application::SetPersistentDataPath({});
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  sdl::Image Frame(const std::string& name) {
    world->Step(1.0 / 60);
    view->Draw(*world, width, height, {0, 0}, stats);
    sdl::Image img = Read();
    if (const char* dir = std::getenv("SUDS_SHOT_DIR"))
      sdl::WritePng(fs::path(dir) / (name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png"), img);
    return img;
  }
  // Every widget of every house-ad view lies inside the window.
  void ExpectInside() {
    for (const auto& object : world->objects()) {
      const auto* rt = object->GetComponent<RectTransform>();
      if (!rt || !object->activeInHierarchy() || !rt->canvas() || rt->canvas()->sortingOrder < 50) continue;
      const Rect r = rt->screenRect();
      EXPECT_GE(r.xMin(), -0.5f) << object->name;
      EXPECT_GE(r.yMin(), -0.5f) << object->name;
      EXPECT_LE(r.xMax(), width + 0.5f) << object->name;
      EXPECT_LE(r.yMax(), height + 0.5f) << object->name;
    }
  }
};

// The colour of the decoded creative at (u, v) across it, v from its top.
const std::uint8_t* SourceAt(const DecodedImage& img, float u, float v) {
  const int x = static_cast<int>(u * (img.width - 1)), y = static_cast<int>(v * (img.height - 1));
  return &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
}

// Whether the creative's pixel at (u, v) shows at its place inside widget's rectangle (fitted at
// its proportions).
bool ShowsCreative(const sdl::Image& frame, const RawImage& widget, const DecodedImage& source, float u, float v) {
  Rect r = widget.rectTransform()->screenRect();
  const float k = std::min(r.width / source.width, r.height / source.height);
  const float w = source.width * k, h = source.height * k;
  const float x = r.center().x - w * 0.5f + u * w, y = r.center().y + h * 0.5f - v * h;
  const std::uint8_t* want = SourceAt(source, u, v);
  return IsColor(At(frame, static_cast<int>(x), static_cast<int>(y)), want[0], want[1], want[2], 28);
}

// Whether the creative's pixel at (u, v) shows, dimmed by the backdrop's tint, at its place
// across the whole window.
bool ShowsBackdrop(const sdl::Image& frame, const RawImage& backdrop, const DecodedImage& source, float u, float v) {
  const std::uint8_t* want = SourceAt(source, u, v);
  const Color tint = backdrop.color;
  const auto dim = [&](int c, float k) { return static_cast<int>(std::lround(want[c] * k)); };
  return IsColor(At(frame, static_cast<int>(u * (frame.width - 1)), static_cast<int>((1 - v) * (frame.height - 1))),
                 dim(0, tint.r), dim(1, tint.g), dim(2, tint.b), 4);
}

}  // namespace

TEST_F(HouseAdDraw, TheIconInterstitialAndVideoShowTheirCreativesAtEveryWindowShape) {
  const DecodedImage icon = DecodeImageFile(kCreatives / "17" / "icon.png");
  const DecodedImage interstitial = DecodeImageFile(kCreatives / "17" / "interstitial.png");
  for (const auto& [w, h] : {std::pair{720, 1280}, {1280, 720}, {1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Open(w, h);
    houseAds->ShowIcon();
    houseAds->ShowVideo();
    houseAds->ShowBanner();
    const sdl::Image menu = Frame("houseads-menu");
    ExpectInside();
    const RawImage& iconWidget = *houseAds->iconAdPrefab->Components.Icon;
    for (const auto& [u, v] : {std::pair{0.5f, 0.5f}, {0.2f, 0.6f}, {0.9f, 0.1f}})
      EXPECT_TRUE(ShowsCreative(menu, iconWidget, icon, u, v)) << "icon at " << u << "," << v;
    // The clip's first frame: sky blue above, the pink ball low at the left.
    const Rect screen = houseAds->videoPrefab->VideoObject->screenRect();
    const std::uint8_t* sky = At(menu, static_cast<int>(screen.center().x), static_cast<int>(screen.yMax() - 30));
    EXPECT_TRUE(IsColor(sky, 89, 191, 255, 40)) << int(sky[0]) << " " << int(sky[1]) << " " << int(sky[2]);

    houseAds->ShowInterstitial();
    Frame("houseads-interstitial-start");
    for (int i = 0; i < 200; ++i) world->Step(1.0 / 60);
    const sdl::Image full = Frame("houseads-interstitial");
    ExpectInside();
    std::vector<ads::PelkoAdsInterstitial*> shown;
    world->FindObjectsOfType(shown);
    ASSERT_EQ(shown.size(), 1u);
    for (const auto& [u, v] : {std::pair{0.22f, 0.37f}, {0.7f, 0.6f}, {0.05f, 0.95f}, {0.57f, 0.2f}})
      EXPECT_TRUE(ShowsCreative(full, *shown[0]->Components.AdImage, interstitial, u, v)) << u << "," << v;
    // The frames after show the backdrop from a copy: the same picture, the right way up.
    const sdl::Image again = Frame("houseads-interstitial-again");
    for (const auto& [u, v] : {std::pair{0.02f, 0.08f}, {0.02f, 0.92f}, {0.98f, 0.4f}})
      EXPECT_TRUE(ShowsBackdrop(again, *shown[0]->Components.AdBG, interstitial, u, v)) << u << "," << v;
    EXPECT_TRUE(std::equal(full.rgba.begin(), full.rgba.end(), again.rgba.begin()));
    TearDown();
  }
}

// A long name and a long promo text keep to their cards: each label's letters, as the trace line
// of a screenshot describes them, lie inside its card and across no more than its label's width,
// and end in an ellipsis; the frame's pixels differ from the same frame without the texts only
// inside the cards.
TEST_F(HouseAdDraw, LongNamesAndPromoTextsStayInsideTheirCardsAndEndInAnEllipsis) {
  // An unbroken Cyrillic name (two bytes a letter) and a promo text with a long word.
  const std::string name =
      "\u0411\u043b\u0435\u0441\u0442\u044f\u0449\u0438\u0435\u041f\u0443\u0437\u044b\u0440\u0438\u041b\u043e\u043f"
      "\u0430\u044e\u0442\u0441\u044f\u041f\u043e\u0432\u0441\u044e\u0434\u0443\u041d\u0430\u042d\u043a\u0440\u0430"
      "\u043d\u0435";
  const std::string promo =
      "Pop every bubble before the timer runs out, then pop them all again: "
      "supercalifragilisticexpialidociouslybubblytastic fun for the whole family, all day long!";
  const char* cards[] = {"IconBack", "VideoBack", "BannerBack", "NativeBack"};
  for (const auto& [w, h] : {std::pair{720, 1280}, {1280, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Open(w, h);
    for (auto& entry : houseAds->crossPromoURLs) entry.Name = name;
    houseAds->crossPromoData.front().PromoMessage = {promo};
    houseAds->ShowIcon();
    houseAds->ShowVideo();
    houseAds->ShowBanner();
    houseAds->ShowNativeAd();
    const sdl::Image withTexts = Frame("houseads-long-texts");
    const auto widgets = sdl::DescribeWidgets(*world, width, height, &view->ui());
    const auto box = [](const nlohmann::ordered_json& r) {
      return Rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    };
    std::vector<Rect> cardBoxes;
    for (const auto& wd : widgets)
      for (const char* card : cards)
        if (wd["path"].get<std::string>().ends_with(card)) cardBoxes.push_back(box(wd["rect"]));
    ASSERT_EQ(cardBoxes.size(), std::size(cards));
    int labels = 0;
    for (const auto& wd : widgets) {
      const std::string path = wd["path"];
      const bool name = path.ends_with("/Name") || path.ends_with("/AppName"), promoText = path.ends_with("/PromoText");
      if (wd["type"] != "text" || !(name || promoText)) continue;
      SCOPED_TRACE(path);
      ASSERT_TRUE(wd.contains("drawn")) << "the label was drawn";
      ++labels;
      const Rect letters = box(wd["drawn"]), label = box(wd["rect"]);
      const std::string shown = wd["shown"];
      EXPECT_TRUE(shown.ends_with("\u2026")) << shown;
      EXPECT_TRUE(std::any_of(cardBoxes.begin(), cardBoxes.end(),
                              [&](const Rect& card) {
                                return letters.xMin() >= card.xMin() - 0.5f && letters.xMax() <= card.xMax() + 0.5f &&
                                       letters.yMin() >= card.yMin() - 0.5f && letters.yMax() <= card.yMax() + 0.5f;
                              }))
          << "the letters at [" << letters.x << ", " << letters.y << ", " << letters.width << ", " << letters.height
          << "] lie outside every card: " << shown;
      EXPECT_GE(letters.xMin(), label.xMin() - 0.5f) << shown;
      EXPECT_LE(letters.xMax(), label.xMax() + 0.5f) << shown;
    }
    EXPECT_EQ(labels, 6) << "the icon's and the video's names, the banner's and the native card's name and promo";

    // The same frame without the texts: what the letters (and their halos) drew lies in the cards.
    for (const auto& object : world->objects())
      if (auto* t = object->GetComponent<Text>()) t->text.clear();
    view->Draw(*world, width, height, {0, 0}, stats);
    const sdl::Image without = Read();
    int outside = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (std::equal(withTexts.Pixel(x, y), withTexts.Pixel(x, y) + 4, without.Pixel(x, y))) continue;
        const auto in = [&](const Rect& c) {
          return x >= c.xMin() - 1 && x < c.xMax() + 1 && y >= c.yMin() - 1 && y < c.yMax() + 1;
        };
        outside += std::none_of(cardBoxes.begin(), cardBoxes.end(), in);
      }
    EXPECT_EQ(outside, 0) << "pixels of text outside the cards";
    TearDown();
  }
}

// The menu's icon card takes its slot's place in the frame the slot shows: a menu that opens while
// the icon is already up never has the card sitting at its own corner, over the title, meanwhile.
TEST_F(HouseAdDraw, TheIconCardTakesItsSlotsPlaceInTheFrameTheSlotShows) {
  Open(768, 1024);
  GameObject& menu = GameObject::Create("Menu");
  menu.AddComponent<Canvas>().referenceResolution = {720, 1280};
  RectTransform& slot = RectTransform::Create(scenes::kHouseAdIconSlot, &menu.transform());
  slot.anchoredPosition = {-220, 300};
  slot.sizeDelta = {150, 200};
  menu.SetActive(false);
  houseAds->ShowIcon();
  GameObject* card = nullptr;
  for (int i = 0; i < 240 && !card; ++i) {
    world->Step(1.0 / 60);
    card = GameObject::Find("IconCard");
  }
  ASSERT_NE(card, nullptr) << "the icon never showed";
  for (int i = 0; i < 3; ++i) world->Step(1.0 / 60);  // on screen a while, without a slot
  menu.SetActive(true);
  world->Step(1.0 / 60);
  const Rect at = card->GetComponent<RectTransform>()->screenRect(), want = slot.screenRect();
  EXPECT_NEAR(at.center().x, want.center().x, 1);
  EXPECT_NEAR(at.center().y, want.center().y, 1);
  EXPECT_LE(at.width, want.width + 1);
}
