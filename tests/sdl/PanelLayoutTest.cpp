// Every panel of the game lies whole inside the window, on every window shape from 640x480 to
// 3840x2160 in both orientations and after a resize: the real program, with the local product
// server's house ads, visits the menu with its info menu open, the settings, the washers panel,
// the shop, the pause card and the level-end card, and each screenshot's trace line says where
// every drawn widget is. The house-ad icon and video never touch the menu's title or buttons, also
// when the window is resized under them, a panel opened over them hides them, and no panel's
// button lies under the bottom banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "tests/kit/ProductServerProcess.h"

using nlohmann::json;

namespace {

struct Shape {
  const char* start;  // the window the program opens
  const char* shown;  // the window after the script's resize (the same when none)
};

// The moments the script below leads to, and a widget that shows each was reached.
struct Moment {
  double at;
  const char* mustShow;
};
const Moment kMoments[] = {{5.9, "InfoMenu/ResetButton"},
                           {7.0, "SettingsCard/SaveSettingsButton"},
                           {8.6, "PlayerSelectionLayout/BackButton"},
                           {9.7, "IconCard"},
                           {10.3, "StoreCard/CloseStoreButton"},
                           {11.0, "SettingsCard/SaveSettingsButton"},
                           {13.0, "PauseCard/BackToGameButton"},
                           {29.8, "GameWinCard/ReplayButton"}};

const char* kScript =
    "4 click ConsentPrivacyToggle\n"  // a first start with no region service asks for consent
    "4.2 click ConsentAcceptButton\n"
    "4.5 resize SHOWN\n"
    "5 click InfoButton\n"
    "6 click CloseInfoButton\n"
    "6.6 click SettingsButton\n"
    "7.2 click DiscardAndCloseButton\n"
    "7.5 click PlayerSelectionButton\n"
    "8.7 click BackButton\n"  // the menu again, now with its house ads
    "9.9 click StoreButton\n"
    "10.4 click CloseStoreButton\n"
    "10.6 click SettingsButton\n"  // a panel over the house ads
    "11.2 click DiscardAndCloseButton\n"
    "11.6 click PlayButton\n"
    "12.5 click PauseButton\n"
    "12.7 closead\n"  // an interstitial, should one show
    "13.2 click BackToGameButton\n"
    "13.5 press\n"
    "28.6 closead\n";

struct Box {
  double x, y, w, h;
  bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};
Box BoxOf(const json& r) { return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()}; }

// The screenshot lines of a trace, in order.
std::vector<json> Shots(const std::filesystem::path& trace) {
  std::vector<json> shots;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.value("kind", "") == "screenshot") shots.push_back(std::move(j));
  }
  return shots;
}

// The last widget that covers the whole window (a dialogue's shade): it hides the buttons drawn
// before it; a clear one (the fader at rest) hides nothing.
std::size_t TopLayer(const json& widgets, int w, int h) {
  std::size_t top = 0;
  for (std::size_t k = 0; k < widgets.size(); ++k) {
    const Box b = BoxOf(widgets[k]["rect"]);
    if (b.x <= 0 && b.y <= 0 && b.x + b.w >= w && b.y + b.h >= h && widgets[k].value("alpha", 1.0) > 0) top = k;
  }
  return top;
}

bool IsHouseAdCard(const std::string& path) {
  return path.find("IconCard") != std::string::npos || path.find("VideoCard") != std::string::npos;
}
// The menu's title and buttons, which the house-ad cards must leave clear.
bool IsMenuMark(const json& widget) {
  return widget["path"].get<std::string>().find("GameTitle") != std::string::npos ||
         widget.value("sprite", "") == "Button";
}

class PanelLayout : public ::testing::TestWithParam<Shape> {};

TEST_P(PanelLayout, EveryPanelLiesInsideTheWindowAndNoTwoButtonsOverlap) {
  const Shape shape = GetParam();
  std::string name = std::string(shape.start) + "-" + shape.shown;
  const auto dir = TestFolder("layout-" + name);
  std::string script = kScript;
  script.replace(script.find("SHOWN"), 5, shape.shown);
  std::ofstream(dir / "script.txt") << script;
  // Ten frames a second: the panels' own motion (fades, the info menu's opening) still plays out.
  std::string args = std::string("--fps 10 --seed 3 --seconds 31 --screen ") + shape.start + " --data-dir '" +
                     (dir / "data").string() + "' --script '" + (dir / "script.txt").string() + "' --trace '" +
                     (dir / "trace.jsonl").string() + "'";
  kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data",
                                       {"--ads", SUDS_SAMPLE_CREATIVES});
  args += " --server " + server.url();
  for (std::size_t i = 0; i < std::size(kMoments); ++i)
    args += " --screenshot '" + (dir / ("shot" + std::to_string(i) + ".png")).string() + "' --at " +
            std::to_string(kMoments[i].at);
  const ProgramResult r = RunProgram(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(shape.shown, "%dx%d", &w, &h), 2);
  const std::vector<json> shots = Shots(dir / "trace.jsonl");
  ASSERT_EQ(shots.size(), std::size(kMoments)) << r.output;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const json& widgets = shots[i]["widgets"];
    SCOPED_TRACE(std::string("at ") + std::to_string(kMoments[i].at) + " s, expecting " + kMoments[i].mustShow);
    bool reached = false;
    const std::size_t topLayer = TopLayer(widgets, w, h);
    std::vector<std::pair<std::string, Box>> buttons, houseAds, menuMarks, banners;
    for (std::size_t k = 0; k < widgets.size(); ++k) {
      const json& wd = widgets[k];
      const std::string path = wd["path"].get<std::string>();
      const Box b = BoxOf(wd["rect"]);
      if (b.w < 1 || b.h < 1) continue;  // scaled to nothing: a closed menu or an idle pop-up
      reached |= path.find(kMoments[i].mustShow) != std::string::npos;
      const bool houseAd = IsHouseAdCard(path);
      if (houseAd && k >= topLayer) houseAds.emplace_back(path, b);
      if (path.ends_with("TestAdBanner")) banners.emplace_back(path, b);
      EXPECT_FALSE(houseAd && topLayer > 0 && k > topLayer) << path << " is drawn over an open panel";
      if (!houseAd && k >= topLayer && IsMenuMark(wd)) menuMarks.emplace_back(path, b);
      EXPECT_TRUE(b.x >= -1 && b.y >= -1 && b.x + b.w <= w + 1 && b.y + b.h <= h + 1)
          << path << " lies at [" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "] in a " << w << "x" << h
          << " window";
      if (k >= topLayer && wd.value("sprite", "") == "Button") buttons.emplace_back(path, b);
    }
    EXPECT_TRUE(reached) << "the panel was not shown";
    if (i + 1 == shots.size()) {
      // The level-end card explains the result.
      std::string texts;
      for (const json& wd : widgets)
        if (wd["type"] == "text") texts += wd.value("text", "") + "|";
      for (const char* words : {"%|", "|clean|", "|Pass mark 33%|", "|\u2605 stars|", " / "})
        EXPECT_NE(texts.find(words), std::string::npos) << "no \"" << words << "\" in " << texts;
      // A medal for a won level, the reason for a lost one.
      EXPECT_TRUE(texts.find(" medal|") != std::string::npos || texts.find(" to pass|") != std::string::npos ||
                  texts.find(" fell|") != std::string::npos)
          << texts;
    }
    for (const auto& [bannerPath, banner] : banners)
      for (const auto& [buttonPath, button] : buttons)
        EXPECT_FALSE(banner.Overlaps(button)) << buttonPath << " lies under the banner";
    for (const auto& [adPath, ad] : houseAds)
      for (const auto& [markPath, mark] : menuMarks)
        EXPECT_FALSE(ad.Overlaps(mark)) << adPath << " overlaps " << markPath;
    for (std::size_t a = 0; a < buttons.size(); ++a)
      for (std::size_t c = a + 1; c < buttons.size(); ++c)
        EXPECT_FALSE(buttons[a].second.Overlaps(buttons[c].second))
            << buttons[a].first << " overlaps " << buttons[c].first;
  }
  std::filesystem::remove_all(dir);
}

// The menu's house-ad icon and video lay out again each time the window changes shape under
// them: after every resize both lie inside the window, clear of the title and every button.
TEST(HouseAdLayout, TheMenusHouseAdsLayOutAgainWhenTheWindowIsResizedWhileTheyAreShown) {
  const auto dir = TestFolder("housead-resize");
  const char* shapes[] = {"720x1280", "1280x720", "480x640", "1024x768"};
  // The house ads are on the menu from about 6 s; each resize comes a second and a half later.
  std::ofstream(dir / "script.txt") << "4 click ConsentPrivacyToggle\n"
                                       "4.2 click ConsentAcceptButton\n"
                                       "7.5 resize "
                                    << shapes[1]
                                    << "\n"
                                       "9 resize "
                                    << shapes[2]
                                    << "\n"
                                       "10.5 resize "
                                    << shapes[3] << "\n";
  std::string args = std::string("--fps 10 --seed 3 --seconds 12 --screen ") + shapes[0] + " --data-dir '" +
                     (dir / "data").string() + "' --script '" + (dir / "script.txt").string() + "' --trace '" +
                     (dir / "trace.jsonl").string() + "'";
  kittest::ProductServerProcess server(std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data",
                                       {"--ads", SUDS_SAMPLE_CREATIVES});
  args += " --server " + server.url();
  for (int i = 0; i < 4; ++i)
    args += " --screenshot '" + (dir / ("shot" + std::to_string(i) + ".png")).string() + "' --at " +
            std::to_string(7.0 + 1.5 * i);
  const ProgramResult r = RunProgram(args);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const std::vector<json> shots = Shots(dir / "trace.jsonl");
  ASSERT_EQ(shots.size(), std::size(shapes)) << r.output;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE(shapes[i]);
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(shapes[i], "%dx%d", &w, &h), 2);
    EXPECT_EQ(shots[i]["width"], w);
    EXPECT_EQ(shots[i]["height"], h);
    const json& widgets = shots[i]["widgets"];
    ASSERT_EQ(TopLayer(widgets, w, h), 0u) << "the menu is open, with no panel over it";
    std::vector<std::pair<std::string, Box>> cards, marks;
    for (const json& wd : widgets) {
      const std::string path = wd["path"];
      const Box b = BoxOf(wd["rect"]);
      if (b.w < 1 || b.h < 1) continue;
      if (IsHouseAdCard(path))
        cards.emplace_back(path, b);
      else if (IsMenuMark(wd))
        marks.emplace_back(path, b);
    }
    for (const char* card : {"IconCard", "VideoCard"})
      EXPECT_TRUE(std::any_of(cards.begin(), cards.end(),
                              [&](const auto& c) { return c.first.find(card) != std::string::npos; }))
          << "no " << card << " on the menu";
    EXPECT_GE(marks.size(), 5u) << "the title and the menu's buttons";
    for (const auto& [cardPath, card] : cards) {
      EXPECT_TRUE(card.x >= -1 && card.y >= -1 && card.x + card.w <= w + 1 && card.y + card.h <= h + 1)
          << cardPath << " lies at [" << card.x << ", " << card.y << ", " << card.w << ", " << card.h << "]";
      for (const auto& [markPath, mark] : marks)
        EXPECT_FALSE(card.Overlaps(mark)) << cardPath << " overlaps " << markPath;
    }
  }
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    WindowShapes, PanelLayout,
    ::testing::Values(Shape{"640x480", "640x480"}, Shape{"480x640", "480x640"}, Shape{"720x1280", "720x1280"},
                      Shape{"1280x720", "1280x720"}, Shape{"1024x768", "1024x768"}, Shape{"768x1024", "768x1024"},
                      Shape{"720x1000", "720x1000"}, Shape{"3840x2160", "3840x2160"}, Shape{"2160x3840", "2160x3840"},
                      Shape{"720x1280", "1280x720"}, Shape{"1280x720", "768x1024"}),
    [](const auto& info) {
      std::string n = std::string(info.param.start) +
                      (std::string(info.param.start) == info.param.shown ? "" : std::string("_to_") + info.param.shown);
      for (char& c : n)
        if (c == 'x') c = '_';
      return n;
    });

}  // namespace
