// Which creative each kind of house ad shows next, requests that wait for the catalogue, and
// creatives that are missing on disk.
#include <algorithm>

#include "HouseAdsSupport.h"
#include "platform/engine/Random.h"

using namespace houseadstest;
using PelkoInteractive::PelkoAds::PelkoAdsBanner;
using PelkoInteractive::PelkoAds::PelkoAdsIcon;
using PelkoInteractive::PelkoAds::PelkoAdsInterstitial;
using PelkoInteractive::PelkoAds::PelkoAdsNative;
using PelkoInteractive::PelkoAds::PelkoAdsVideo;
using PelkoInteractive::Shared::AdTypes;

namespace {

// Icons at 0, 3 and 5 (project 17 has two), interstitials at 1 and 4, a video at 2.
std::vector<CrossPromoURL> Six() {
  return {Url("Bubble Burst", 12, 1, "icon.png"),       Url("Bubble Burst", 12, 2, "interstitial.png"),
          Url("Bubble Burst", 12, 4, "video.mp4"),      Url("Tile Tower", 17, 1, "icon.png"),
          Url("Tile Tower", 17, 2, "interstitial.png"), Url("Tile Tower", 17, 1, "wide.png")};
}

template <class View> int Count(engine::World& world) {
  std::vector<View*> views;
  world.FindObjectsOfType(views);
  return static_cast<int>(views.size());
}

}  // namespace

TEST_F(HouseAdsTest, EachKindRotatesOnItsOwnPosition) {
  Catalogue(Six());
  std::vector<int> icons;
  for (int i = 0; i < 5; ++i) {
    ads->ShowIcon();
    icons.push_back(ads->currentIcon);
  }
  EXPECT_EQ(icons, (std::vector<int>{0, 3, 5, 0, 3}));

  // A new run: after two icons and one banner, the banner shows position 0 and the next icon 5.
  ads->currentIcon = -1;
  ads->ShowIcon();
  ads->ShowIcon();
  ads->ShowBanner();
  EXPECT_EQ(ads->currentBanner, 0);
  ads->ShowIcon();
  EXPECT_EQ(ads->currentIcon, 5);

  // Natives show interstitial creatives without moving the interstitial's position.
  ads->ShowInterstitial();
  ads->ShowNativeAd();
  ads->ShowNativeAd();
  EXPECT_EQ(ads->currentInterstitial, 1);
  EXPECT_EQ(ads->currentNative, 4);
  EXPECT_EQ(ads->currentNativeProject, 17);
  ads->DestroyAd(AdTypes::REWARDED);  // does nothing
  EXPECT_EQ(Count<PelkoAdsNative>(*world), 2);
  ads->DestroyAd(AdTypes::NATIVE);
  Frames(1);
  EXPECT_EQ(Count<PelkoAdsNative>(*world), 0);
  EXPECT_EQ(Count<PelkoAdsIcon>(*world), 1) << "the one icon view is reused";
}

TEST_F(HouseAdsTest, ABannerShowsItsProjectsFirstIconWhicheverIconIsCurrent) {
  Catalogue(Six());
  ads->currentBanner = 3;  // the next banner entry is 5, Tile Tower's second icon
  ads->ShowBanner();
  ASSERT_EQ(ads->currentBanner, 5);
  std::vector<PelkoAdsBanner*> banners;
  world->FindObjectsOfType(banners);
  ASSERT_EQ(banners.size(), 1u);
  Frames(1);
  const auto& icon = banners[0]->Components.Icon->picture;
  ASSERT_TRUE(icon && icon->ready());
  EXPECT_EQ(icon->width(), 512) << "17/icon.png, not the wide second icon";
}

TEST_F(HouseAdsTest, RequestsBeforeTheCatalogueWaitForItAndDestroyAdWithdrawsOne) {
  ads->crossPromoURLs = Six();
  Catalogue(Six());
  ads->FetchCompleted = false;
  ads->ShowIcon();
  ads->ShowIcon();
  ads->ShowBanner();
  ads->ShowVideo();
  ads->DestroyAd(AdTypes::BANNER);  // withdraws the waiting banner
  EXPECT_EQ(ads->currentIcon, -1);
  ads->FetchCompleted = true;
  PelkoAds::OnPelkoAdsLoaded.Invoke();
  EXPECT_EQ(ads->currentIcon, 3) << "both waiting icons ran";
  EXPECT_EQ(ads->currentBanner, -1);
  EXPECT_EQ(ads->currentVideo, -1) << "the video waits for its own event";
  PelkoAds::OnPelkoAdsVideoLoaded.Invoke(nullptr);
  EXPECT_EQ(ads->currentVideo, 2);

  // Subscriptions stay: a later component's ready event runs them again, unless withdrawn.
  ads->DestroyAd(AdTypes::ICON);
  PelkoAds::OnPelkoAdsLoaded.Invoke();
  EXPECT_EQ(ads->currentIcon, 5) << "one of the two waiting icons was withdrawn";
}

TEST_F(HouseAdsTest, ACreativeMissingOnDiskIsPassedOverAndLoggedOnce) {
  Catalogue(Six());
  fs::remove(persistent / "17" / "icon.png");
  std::vector<int> icons;
  for (int i = 0; i < 4; ++i) {
    ads->ShowIcon();
    icons.push_back(ads->currentIcon);
  }
  EXPECT_EQ(icons, (std::vector<int>{0, 5, 0, 5}));
  int warnings = 0;
  for (const auto& l : log.lines) warnings += l.text.find("17/icon.png") != std::string::npos;
  EXPECT_EQ(warnings, 1);

  // With no usable creative of a kind left, nothing is shown.
  fs::remove(persistent / "12" / "video.mp4");
  ads->ShowVideo();
  EXPECT_EQ(ads->currentVideo, -1);
  EXPECT_EQ(Count<PelkoAdsVideo>(*world), 0);
}

TEST_F(HouseAdsTest, APictureThatDoesNotDecodeIsPassedOverFromThenOn) {
  Catalogue(Six());
  kittest::WriteFile(persistent / "12" / "icon.png", "not a picture");
  ads->ShowIcon();
  EXPECT_EQ(ads->currentIcon, 0);
  Frames(1);  // its decode fails, and the view goes on to the next icon in that frame
  EXPECT_EQ(ads->currentIcon, 3);
  ads->ShowIcon();
  ads->ShowIcon();
  ads->ShowIcon();
  EXPECT_EQ(ads->currentIcon, 5) << "0 is skipped: 5, 3, 5";
}

// A view whose creative does not decode is never drawn, not even in the frames its decode takes,
// and is not counted: the icon is drawn only once the next game's icon has decoded, the banner
// (whose creative is its game's icon) and the native card (its picture) never.
struct BrokenCase {
  const char* file;  // the broken creative, under the data folder
  AdTypes kind;
  const char* view;  // the trace's name of the view
  friend void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.view << " from " << c.file; }
};
class ABrokenCreative : public HouseAdsTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(ABrokenCreative, IsNeverDrawnNorCounted) {
  const BrokenCase c = GetParam();
  Catalogue(Six());
  kittest::WriteFile(persistent / c.file, "not a picture");
  using PelkoInteractive::PelkoAds::PelkoAdsView;
  // What of the view is drawn: nothing, or its game once its picture has decoded.
  const auto check = [&](int frame) {
    for (engine::Component* widget : world->ui().DrawList(*world)) {
      if (!widget->GetComponentInParent<PelkoAdsView>()) continue;
      auto* icon = widget->GetComponentInParent<PelkoAdsIcon>();
      ASSERT_NE(icon, nullptr) << "frame " << frame << ": the " << c.view << " view is drawn";
      EXPECT_TRUE(icon->Components.Icon->picture && icon->Components.Icon->picture->ready()) << "frame " << frame;
      EXPECT_EQ(icon->Components.Name->text, "Tile Tower") << "frame " << frame;
    }
  };
  switch (c.kind) {
    case AdTypes::ICON: ads->ShowIcon(); break;
    case AdTypes::BANNER: ads->ShowBanner(); break;
    default: ads->ShowNativeAd(); break;
  }
  check(0);
  for (int frame = 1; frame <= 5; ++frame) {
    Frames(1);
    check(frame);
  }
  const std::vector<std::string> displayed = trace.Names(c.view, "displayed");
  EXPECT_EQ(std::count(displayed.begin(), displayed.end(), "Bubble Burst"), 0) << "the broken one is not counted";
  if (c.kind == AdTypes::ICON) {
    EXPECT_EQ(displayed, std::vector<std::string>{"Tile Tower"});
  } else {
    EXPECT_EQ(Count<PelkoAdsBanner>(*world) + Count<PelkoAdsNative>(*world), 0) << "the view gave way";
  }
}

INSTANTIATE_TEST_SUITE_P(Views, ABrokenCreative,
                         ::testing::Values(BrokenCase{"12/icon.png", AdTypes::ICON, "ICON"},
                                           BrokenCase{"12/icon.png", AdTypes::BANNER, "BANNER"},
                                           BrokenCase{"12/interstitial.png", AdTypes::NATIVE, "NATIVE"}),
                         [](const auto& info) { return std::string(info.param.view); });

TEST_F(HouseAdsTest, AClipThatDoesNotDecodeEndsAtOnceAndIsPassedOverFromThenOn) {
  Catalogue({Url("Bubble Burst", 12, 4, "video.mp4"), Url("Tile Tower", 17, 4, "video.mp4")});
  kittest::WriteFile(persistent / "12" / "video.mp4", std::string(4096, 'x'));
  ads->ShowVideo();
  EXPECT_EQ(ads->currentVideo, 0);
  Frames(2);  // it fails to open and ends as if finished: the next video plays
  EXPECT_EQ(ads->currentVideo, 1);
  Frames(3 * 60 + 2);  // the good clip ends; the broken one is not tried again
  // The broken clip never counted; the good one, playing again, is one showing.
  EXPECT_EQ(trace.Names("VIDEO", "displayed"), (std::vector<std::string>{"Tile Tower"}));
  ASSERT_NE(ads->videoPrefab.get(), nullptr);
  EXPECT_TRUE(ads->videoPrefab->player->isPlaying());
  EXPECT_EQ(Count<PelkoAdsVideo>(*world), 1);
}

TEST_F(HouseAdsTest, PromoTextsAreDrawnAtRandomForEveryShow) {
  Catalogue(Six());
  ads->crossPromoData.emplace_back(12).PromoMessage = {"Pop them all", "Bubbles!", "Free to play"};
  ads->crossPromoData.emplace_back(17);
  engine::Random::InitState(5);
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) seen.insert(ads->GetPromoText(12));
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(ads->GetPromoText(17), "");
  EXPECT_EQ(ads->GetPromoText(99), "");
  ads->ShowInterstitial();
  std::vector<PelkoAdsInterstitial*> shown;
  world->FindObjectsOfType(shown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(seen.count(shown[0]->Components.PromoText->text));
}
