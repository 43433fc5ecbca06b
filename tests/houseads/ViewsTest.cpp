// The five views on screen: what they show, their timers, their one tap, and their trace lines.
#include "HouseAdsSupport.h"
#include "platform/engine/PlatformServices.h"

using namespace houseadstest;
using PelkoInteractive::PelkoAds::PelkoAdsIcon;
using PelkoInteractive::PelkoAds::PelkoAdsInterstitial;
using PelkoInteractive::PelkoAds::PelkoAdsNative;
using PelkoInteractive::PelkoAds::PelkoAdsVideo;

namespace {

template <class View> View* Only(engine::World& world) {
  std::vector<View*> views;
  world.FindObjectsOfType(views);
  return views.size() == 1 ? views[0] : nullptr;
}

std::vector<CrossPromoURL> TwoGames() {
  return {Url("Bubble Burst", 12, 1, "icon.png"),       Url("Bubble Burst", 12, 2, "interstitial.png"),
          Url("Bubble Burst", 12, 4, "video.mp4"),      Url("Tile Tower", 17, 1, "icon.png"),
          Url("Tile Tower", 17, 2, "interstitial.png"), Url("Tile Tower", 17, 4, "video.mp4")};
}

}  // namespace

TEST_F(HouseAdsTest, AnInterstitialClosesOnlyAfterThreeSecondsAndNotWhileTimeIsStopped) {
  Catalogue(TwoGames());
  Frames(2);  // its pictures decode ahead, so it is on screen from the call on
  ads->ShowInterstitial();
  PelkoAdsInterstitial* view = Only<PelkoAdsInterstitial>(*world);
  ASSERT_NE(view, nullptr);
  engine::Button& close = *view->Components.CloseBtn;
  EXPECT_FALSE(close.interactable);
  Frames(90);
  EXPECT_NEAR(view->Components.CloseFill->fillAmount, 0.5f, 0.02f) << "fills linearly";
  EXPECT_FALSE(close.Click());
  world->SetTimeScale(0);
  Frames(300);  // stopped game time: the wait does not move
  EXPECT_NEAR(view->Components.CloseFill->fillAmount, 0.5f, 0.02f);
  world->SetTimeScale(1);
  Frames(88);
  EXPECT_FALSE(close.interactable);
  Frames(3);
  EXPECT_TRUE(close.interactable);
  EXPECT_EQ(view->Components.CloseFill->fillAmount, 1.0f);
  EXPECT_EQ(view->Timer, 3.0f);

  view->Components.DownloadBtn->Click();
  ASSERT_EQ(trace.Of("url").size(), 1u);
  EXPECT_EQ(trace.Of("url")[0]["url"], "https://play.google.com/store/apps/details?id=com.studio.12");
  EXPECT_TRUE(close.Click());
  Frames(1);
  EXPECT_EQ(Only<PelkoAdsInterstitial>(*world), nullptr);
  EXPECT_EQ(trace.Names("INTERSTITIAL", "displayed"), std::vector<std::string>{"Bubble Burst"});
  EXPECT_EQ(trace.Names("INTERSTITIAL", "clicked"), std::vector<std::string>{"Bubble Burst"});
  EXPECT_EQ(trace.Names("INTERSTITIAL", "closed"), std::vector<std::string>{"Bubble Burst"});
}

// The frame that shows an interstitial (the level end's) has enough to draw: its pictures were
// decoded while no interstitial was on screen.
TEST_F(HouseAdsTest, EachInterstitialIsShownWithItsPicturesAlreadyDecoded) {
  Catalogue(TwoGames());
  Frames(2);
  for (const char* name : {"Bubble Burst", "Tile Tower", "Bubble Burst"}) {
    ads->ShowInterstitial();
    PelkoAdsInterstitial* view = Only<PelkoAdsInterstitial>(*world);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Components.Name->text, name);
    const auto& picture = view->Components.AdImage->picture;
    const auto& icon = view->Components.Icon->picture;
    EXPECT_TRUE(picture && picture->ready()) << name;
    EXPECT_TRUE(icon && icon->ready()) << name;
    view->CloseInterstitial();
    Frames(3);  // gone at the end of the first; the next one's decode is asked for and handed over
  }
}

// Behind a level-end dialogue the game runs at the pause scale; the close control still unlocks
// after three seconds of the player's time, not five minutes.
TEST_F(HouseAdsTest, AnInterstitialBehindThePauseScaleClosesAfterThreeSeconds) {
  Catalogue(TwoGames());
  world->SetTimeScale(0.01f);
  ads->ShowInterstitial();
  PelkoAdsInterstitial* view = Only<PelkoAdsInterstitial>(*world);
  ASSERT_NE(view, nullptr);
  Frames(170);
  EXPECT_FALSE(view->Components.CloseBtn->interactable);
  Frames(20);
  EXPECT_TRUE(view->Components.CloseBtn->interactable);
}

TEST_F(HouseAdsTest, TheIconRotatesEveryTwelveSecondsAndOneTapOpensOnePage) {
  Catalogue(TwoGames());
  ads->ShowIcon();
  Frames(60 * 60 + 2);  // one minute of game time, and the frames the last picture takes to decode
  EXPECT_EQ(trace.Names("ICON", "displayed"), (std::vector<std::string>{"Bubble Burst", "Tile Tower", "Bubble Burst",
                                                                        "Tile Tower", "Bubble Burst", "Tile Tower"}))
      << "filled at 0, 12, 24, 36, 48 and 60 s, each reported once its picture has decoded";
  PelkoAdsIcon* icon = Only<PelkoAdsIcon>(*world);
  ASSERT_NE(icon, nullptr);
  icon->Components.DownloadBtn->Click();
  ASSERT_EQ(trace.Of("url").size(), 1u) << "one tap handler after six fills";
  EXPECT_EQ(trace.Of("url")[0]["url"], "https://play.google.com/store/apps/details?id=com.studio.17");
  EXPECT_EQ(trace.Names("ICON", "clicked"), std::vector<std::string>{"Tile Tower"});
  // Each display and the tap reached analytics through the mediation controller.
  const auto events = trace.DesignEvents();
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0], "PelkoAds:Displayed:Google:ICON:Bubble Burst");
  EXPECT_EQ(events[6], "PelkoAds:Clicked:Google:ICON:Tile Tower");

  // Asked for again while on screen: it advances at once and runs two waits from then on.
  ads->ShowIcon();
  const std::size_t before = trace.Names("ICON", "displayed").size();
  Frames(12 * 60 + 2);
  EXPECT_EQ(trace.Names("ICON", "displayed").size() - before, 2u);
}

TEST_F(HouseAdsTest, EachFinishedClipPlaysTheNextVideoInTheSharedView) {
  Catalogue(TwoGames());
  ads->ShowVideoWithPosition(100, 200);
  PelkoAdsVideo* positioned = Only<PelkoAdsVideo>(*world);
  ASSERT_NE(positioned, nullptr);
  EXPECT_EQ(positioned->VideoObject->screenRect().center(), engine::Vector2(100, 200));
  ASSERT_TRUE(positioned->player->isPlaying());
  Frames(3 * 60 + 2);  // the three-second clip ends: the next video goes to a shared view
  std::vector<PelkoAdsVideo*> views;
  world->FindObjectsOfType(views);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(ads->videoPrefab.get(), views[1]);
  Frames(3 * 60);
  EXPECT_EQ(trace.Names("VIDEO", "displayed"),
            (std::vector<std::string>{"Bubble Burst", "Tile Tower", "Bubble Burst"}));
  EXPECT_EQ(views[1]->AppName->text, "Bubble Burst");
  views.clear();
  world->FindObjectsOfType(views);
  EXPECT_EQ(views.size(), 2u) << "the shared view is reused";
  ads->DestroyAd(PelkoInteractive::Shared::AdTypes::VIDEO);
  Frames(1);
  EXPECT_EQ(Only<PelkoAdsVideo>(*world), nullptr);
}

TEST_F(HouseAdsTest, ANativeAdShowsItsCreativesWherePlaced) {
  Catalogue(TwoGames());
  ads->crossPromoData.emplace_back(12).PromoMessage = {"Pop them all"};
  ads->ShowNativeAdWithPosition(300, 500);
  PelkoAdsNative* view = Only<PelkoAdsNative>(*world);
  ASSERT_NE(view, nullptr);
  Frames(1);
  EXPECT_EQ(view->NativeObject->screenRect().center(), engine::Vector2(300, 500));
  EXPECT_EQ(view->Components.AdImage->picture->width(), 1920);
  EXPECT_EQ(view->Components.Icon->picture->width(), 512);
  EXPECT_EQ(view->Components.Name->text, "Bubble Burst");
  EXPECT_EQ(view->Components.PromoText->text, "Pop them all");
  Frames(1);  // reported in the frame after its picture decoded
  EXPECT_EQ(trace.Names("NATIVE", "displayed"), std::vector<std::string>{"Bubble Burst"});
}

TEST_F(HouseAdsTest, ATapOpensOnlyStoreAndWebAddresses) {
  std::vector<CrossPromoURL> entries = TwoGames();
  for (CrossPromoURL& e : entries) e.DownloadLink = "file:///etc/passwd";
  Catalogue(entries);
  ads->ShowIcon();
  Only<PelkoAdsIcon>(*world)->Components.DownloadBtn->Click();
  EXPECT_TRUE(trace.Of("url").empty());
  EXPECT_TRUE(log.Contains("Refused to open an address"));
  EXPECT_TRUE(trace.Names("ICON", "clicked").empty()) << "nothing opened, no click";
}

// A store address the desktop could not hand on (its opener did not start) is no click either.
TEST_F(HouseAdsTest, ATapWhoseOpenerFailsIsNotAClick) {
  Catalogue(TwoGames());
  engine::SetServices({.openURL = [](const std::string&) { return false; }});
  ads->ShowIcon();
  Only<PelkoAdsIcon>(*world)->Components.DownloadBtn->Click();
  engine::SetServices({});
  EXPECT_EQ(trace.Of("url").size(), 1u);
  EXPECT_TRUE(trace.Names("ICON", "clicked").empty());
}

// One video in the catalogue plays in a loop: one showing, one display; a new showing counts again.
TEST_F(HouseAdsTest, ALoopingClipIsDisplayedOncePerShowing) {
  Catalogue({Url("Bubble Burst", 12, 1, "icon.png"), Url("Bubble Burst", 12, 4, "video.mp4")});
  ads->ShowVideo(nullptr);
  Frames(3 * (3 * 60 + 2));
  EXPECT_EQ(trace.Names("VIDEO", "displayed"), std::vector<std::string>{"Bubble Burst"});
  ads->DestroyAd(PelkoInteractive::Shared::AdTypes::VIDEO);
  Frames(1);
  ads->ShowVideo(nullptr);
  Frames(1);
  EXPECT_EQ(trace.Names("VIDEO", "displayed").size(), 2u);
}

TEST_F(HouseAdsTest, AComponentOfALaterStartUpTakesOverTheIconOnScreen) {
  Catalogue(TwoGames());
  ads->ShowIcon();
  // The controller's next start-up pass replaces its house-ads component.
  auto& next = ads->gameObject().AddComponent<PelkoAds>();
  PelkoInteractive::Vantle::Vantle::Instance()->_PelkoAds = &next;
  world->Destroy(*ads);
  next.crossPromoURLs = TwoGames();
  next.FetchCompleted = true;
  next.CacheAdPrefabs();
  Frames(12 * 60 + 2);  // the icon's wait ends and asks the new component
  std::vector<PelkoAdsIcon*> icons;
  world->FindObjectsOfType(icons);
  EXPECT_EQ(icons.size(), 1u);
  EXPECT_EQ(next.iconAdPrefab.get(), icons[0]);
  EXPECT_EQ(trace.Names("ICON", "displayed").size(), 2u);
}
