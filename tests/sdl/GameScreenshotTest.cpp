// The real game in a window, checked from its screenshots: a plate that passes under the washer
// during an autoplay level changes from the dirt's colour to the porcelain's, the HUD's level
// label is drawn, and the HUD lies inside portrait and landscape windows. Where things are on
// each picture comes from the trace line written with it; what they look like comes from the
// pixels alone.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "ProgramRun.h"

using nlohmann::json;

namespace {

struct Shot {
  double t = 0;
  sdl::Image image;
  json notes;
};

struct GameRun {
  std::vector<Shot> shots;           // in time order
  std::optional<double> levelStart;  // when the first level began (trace "level_start")
  std::optional<double> levelEnd;    // and when it ended ("level_end")
  std::string output;
};

// Runs the game with --autoplay and screenshots at the given times.
GameRun PlayAndShoot(const std::string& name, const std::string& screen, double seconds,
                     const std::vector<double>& times) {
  GameRun run;
  const auto dir = TestFolder(name);
  std::string args = screen + " --autoplay --seed 7 --seconds " + std::to_string(seconds) + " --data-dir '" +
                     (dir / "data").string() + "' --trace '" + (dir / "trace.jsonl").string() + "'";
  for (std::size_t i = 0; i < times.size(); ++i)
    args += " --screenshot '" + (dir / ("shot" + std::to_string(i) + ".png")).string() + "' --at " +
            std::to_string(times[i]);
  const ProgramResult r = RunProgram(args);
  run.output = r.output;
  if (r.exitCode != 0) return run;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    const json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    if (j.value("kind", "") == "level_start" && !run.levelStart) run.levelStart = j.value("t", 0.0);
    if (j.value("kind", "") == "level_end" && !run.levelEnd) run.levelEnd = j.value("t", 0.0);
    if (j.value("kind", "") != "screenshot") continue;
    Shot s;
    s.t = j.value("t", 0.0);
    s.image = LoadPng(j.value("path", ""));
    s.notes = j;
    run.shots.push_back(std::move(s));
  }
  std::filesystem::remove_all(dir);
  return run;
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};
Rect RectOf(const json& r) {
  return {static_cast<int>(r[0].get<double>()), static_cast<int>(r[1].get<double>()),
          static_cast<int>(r[2].get<double>()), static_cast<int>(r[3].get<double>())};
}

// Chromaticity of a colour: each channel over the brightest one, so lighting drops out.
struct Chroma {
  float g, b;
};
Chroma ChromaOf(float r, float g, float b) {
  const float m = std::max({r, g, b, 1e-4f});
  return {g / m - r / m, b / m - r / m};
}
float Distance(Chroma a, Chroma b) { return std::hypot(a.g - b.g, a.b - b.b); }

// Of the lit pixels in rect, the shares that have the dirt's and the porcelain's chromaticity.
struct Shares {
  double dirt = 0, porcelain = 0;
  int counted = 0;
};
Shares SharesIn(const sdl::Image& img, Rect r, Chroma dirt, Chroma porcelain) {
  Shares s;
  int d = 0, p = 0;
  for (int y = std::max(0, r.y); y < std::min(img.height, r.y + r.h); ++y)
    for (int x = std::max(0, r.x); x < std::min(img.width, r.x + r.w); ++x) {
      const std::uint8_t* px = img.Pixel(x, y);
      if (std::max({px[0], px[1], px[2]}) < 90) continue;  // shadowed or background
      const Chroma c = ChromaOf(px[0], px[1], px[2]);
      const float dd = Distance(c, dirt), dp = Distance(c, porcelain);
      if (std::min(dd, dp) > 0.12f) continue;  // neither surface (belt, sky, effects)
      ++s.counted;
      (dd < dp ? d : p)++;
    }
  if (s.counted) {
    s.dirt = double(d) / s.counted;
    s.porcelain = double(p) / s.counted;
  }
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
// A plate's child 0 carries its dirt, child 1 its clean surface, named so in the scene.
bool IsDirtyMesh(const std::string& path) { return EndsWith(path, "/Dirty"); }

// The renderer notes of a shot by object path.
std::map<std::string, json> Renderers(const Shot& s) {
  std::map<std::string, json> out;
  for (const json& r : s.notes["renderers"]) out[r["path"].get<std::string>()] = r;
  return out;
}

std::optional<json> LevelLabel(const Shot& s) {
  for (const json& w : s.notes["widgets"])
    if (w["type"] == "text" && w.value("text", "").rfind("level ", 0) == 0) return w;
  return std::nullopt;
}

}  // namespace

TEST(GameScreenshots, APlatePassingTheWasherTurnsFromDirtToPorcelain) {
  // The kit's splash and menu come first; the bot then starts a level and holds over plates.
  std::vector<double> times;
  for (double t = 5.0; t <= 10.5; t += 0.5) times.push_back(t);
  const GameRun run = PlayAndShoot("clean", "", 11, times);
  ASSERT_EQ(run.shots.size(), times.size()) << run.output;
  ASSERT_TRUE(run.levelStart) << "the bot never started a level\n" << run.output;
  std::vector<Shot> shots;  // those of the running level
  for (const Shot& s : run.shots)
    if (s.t > *run.levelStart + 0.2 && (!run.levelEnd || s.t < *run.levelEnd)) shots.push_back(s);
  ASSERT_GE(shots.size(), 4u) << "the level started at " << *run.levelStart << " s";

  // The washer's x on the belt, and the materials' colours, from the notes.
  std::optional<float> washerX;
  std::optional<Chroma> dirt, porcelain;
  for (const Shot& shot : shots)
    for (const auto& [path, r] : Renderers(shot)) {
      const auto c = r["color"];
      if (path.rfind("Washer/", 0) == 0 && !washerX) washerX = r["position"][0].get<float>();  // its model's parts
      if (IsDirtyMesh(path)) dirt = ChromaOf(c[0], c[1], c[2]);
      if (EndsWith(path, "/Clean")) porcelain = ChromaOf(c[0], c[1], c[2]);
    }
  ASSERT_TRUE(washerX && dirt && porcelain) << "the washer, a dirty and a clean plate surface are on screen";
  ASSERT_GT(Distance(*dirt, *porcelain), 0.2f) << "the two materials must look different to tell them apart";

  // A plate seen before the washer in one shot and past it in a later one.
  int passed = 0, cleaned = 0;
  std::string report;
  for (std::size_t a = 0; a < shots.size(); ++a) {
    for (const auto& [path, before] : Renderers(shots[a])) {
      if (!IsDirtyMesh(path) || before["position"][0].get<float>() > *washerX - 0.45f) continue;
      for (std::size_t b = a + 1; b < shots.size(); ++b) {
        const auto after = Renderers(shots[b]);
        const auto it = after.find(path);
        if (it == after.end() || it->second["position"][0].get<float>() < *washerX + 0.45f) continue;
        const Shares s0 = SharesIn(shots[a].image, RectOf(before["rect"]), *dirt, *porcelain);
        const Shares s1 = SharesIn(shots[b].image, RectOf(it->second["rect"]), *dirt, *porcelain);
        ++passed;
        report += path + " at " + std::to_string(shots[a].t) + " s: dirt " + std::to_string(s0.dirt) + ", at " +
                  std::to_string(shots[b].t) + " s: porcelain " + std::to_string(s1.porcelain) + "\n";
        // Before the washer a plate is dirt; after it a washed plate shows mostly porcelain.
        EXPECT_GT(s0.dirt, 0.8) << path << " at " << shots[a].t << " s";
        if (s0.counted > 200 && s1.counted > 200 && s1.porcelain > 0.6) ++cleaned;
        break;
      }
    }
  }
  EXPECT_GE(passed, 3) << "plates should pass the washer during the level\n" << report;
  EXPECT_GE(cleaned, 2) << "the autoplayed washer cleans most plates it passes over\n" << report;
}

TEST(GameScreenshots, TheLevelLabelIsDrawnAndTheHudFitsBothWindowShapes) {
  struct Case {
    const char* screen;
    int width, height;
  } cases[] = {{"--screen 720x1280", 720, 1280}, {"--screen 1280x720", 1280, 720}};
  for (const Case& c : cases) {
    // Layout does not need a fine time step: 30 steps a second halve the run's cost.
    const GameRun run = PlayAndShoot("hud", std::string(c.screen) + " --fps 30", 7, {6.5});
    ASSERT_EQ(run.shots.size(), 1u) << c.screen << "\n" << run.output;
    ASSERT_TRUE(run.levelStart && *run.levelStart < 6.5) << "the shot should show a level being played";
    const Shot& shot = run.shots[0];
    ASSERT_EQ(shot.image.width, c.width);
    ASSERT_EQ(shot.image.height, c.height);

    // Every drawn widget with an area lies inside the window.
    int widgets = 0;
    for (const json& w : shot.notes["widgets"]) {
      const Rect r = RectOf(w["rect"]);
      if (r.w <= 0 || r.h <= 0) continue;  // shrunk to nothing (a pop-up at rest)
      ++widgets;
      EXPECT_GE(r.x, -1) << w.dump() << " in " << c.screen;
      EXPECT_GE(r.y, -1) << w.dump() << " in " << c.screen;
      EXPECT_LE(r.x + r.w, c.width + 1) << w.dump() << " in " << c.screen;
      EXPECT_LE(r.y + r.h, c.height + 1) << w.dump() << " in " << c.screen;
    }
    EXPECT_GT(widgets, 0) << c.screen;

    // The label's box holds ink that stands out from the box's own edge colour.
    const auto label = LevelLabel(shot);
    ASSERT_TRUE(label) << "no level label among the widgets in " << c.screen;
    const Rect r = RectOf((*label)["rect"]);
    const std::uint8_t* edge =
        shot.image.Pixel(std::clamp(r.x + 1, 0, c.width - 1), std::clamp(r.y + 1, 0, c.height - 1));
    int ink = 0, total = 0;
    for (int y = std::max(0, r.y); y < std::min(c.height, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(c.width, r.x + r.w); ++x) {
        const std::uint8_t* p = shot.image.Pixel(x, y);
        ++total;
        ink += std::abs(p[0] - edge[0]) + std::abs(p[1] - edge[1]) + std::abs(p[2] - edge[2]) > 150;
      }
    ASSERT_GT(total, 0);
    EXPECT_GT(ink, total / 50) << "the level label's box is empty in " << c.screen;
    EXPECT_LT(ink, total * 3 / 4) << "the level label's box is one solid block in " << c.screen;
  }
}

namespace {

// The labels on screen in a run at 640x480 with screenshots at the given moments, driven by script.
std::vector<json> LabelsAt640(const std::string& name, const std::string& script, bool autoplay, double seconds,
                              const std::vector<double>& times, std::string* output) {
  const auto dir = TestFolder(name);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "script.txt") << script;
  std::string args = std::string("--screen 640x480 --fps 30 --seed 7 ") + (autoplay ? "--autoplay " : "") +
                     "--seconds " + std::to_string(seconds) + " --data-dir '" + (dir / "data").string() +
                     "' --trace '" + (dir / "trace.jsonl").string() + "' --script '" + (dir / "script.txt").string() +
                     "'";
  for (std::size_t i = 0; i < times.size(); ++i)
    args += " --screenshot '" + (dir / ("shot" + std::to_string(i) + ".png")).string() + "' --at " +
            std::to_string(times[i]);
  const ProgramResult r = RunProgram(args);
  *output = r.output;
  std::vector<json> labels;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    const json j = json::parse(line, nullptr, false);
    if (j.is_discarded() || j.value("kind", "") != "screenshot") continue;
    for (const json& w : j["widgets"]) {
      const Rect rect = RectOf(w["rect"]);
      if (w["type"] == "text" && !w.value("text", "").empty() && rect.w > 0 && rect.h > 0) labels.push_back(w);
    }
  }
  std::filesystem::remove_all(dir);
  return labels;
}

}  // namespace

TEST(GameScreenshots, EveryLabelIsAtLeastFourteenPixelsTallInASmallWindow) {
  // The splash, the menu and its panels, play, the pause card and the level-end card.
  struct Case {
    const char* name;
    const char* script;
    bool autoplay;
    double seconds;
    std::vector<double> times;
  } cases[] = {
      {"menu",
       "2.5 click PlayerSelectionButton\n4 back\n4.5 click StoreButton\n6 back\n6.5 click InfoButton\n",
       false,
       8,
       {0.8, 2.2, 3.5, 5.5, 7.5}},
      {"play", "7 click PauseButton\n8 click BackToGameButton\n", true, 16, {6.5, 7.5, 13.5, 15.5}},
  };
  for (const Case& c : cases) {
    std::string output;
    const std::vector<json> labels = LabelsAt640(c.name, c.script, c.autoplay, c.seconds, c.times, &output);
    ASSERT_FALSE(labels.empty()) << c.name << "\n" << output;
    for (const json& w : labels)
      EXPECT_GE(w["px"].get<int>(), 14) << w["path"] << " \"" << w["text"].get<std::string>() << "\" in " << c.name;
  }
}

// The main menu's icons at 640x480: each is drawn as a shape (not a filled box, not nothing)
// inside its own rectangle and its button's, and left of its label's letters with a gap, so an
// icon never runs into its words however the label's width came out.
TEST(GameScreenshots, TheMenuIconsAreDrawnInsideTheirButtonsAndClearOfTheirLabels) {
  const auto dir = TestFolder("icons");
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "prefs.json") << R"({"ConsentGiven": 1})";  // no consent dialogue over the menu
  const ProgramResult r = RunProgram("--screen 640x480 --fps 30 --seed 7 --seconds 6 --data-dir '" +
                                     (dir / "data").string() + "' --trace '" + (dir / "trace.jsonl").string() +
                                     "' --screenshot '" + (dir / "menu.png").string() + "' --at 5.5");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  json notes;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    const json j = json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.value("kind", "") == "screenshot") notes = j;
  }
  const sdl::Image img = LoadPng(dir / "menu.png");
  std::filesystem::remove_all(dir);
  ASSERT_GT(img.width, 0);
  std::map<std::string, Rect> rects;
  for (const json& w : notes["widgets"]) rects[w["path"].get<std::string>()] = RectOf(w["rect"]);
  // The icons and the labels are white on coloured buttons.
  const auto white = [&](int x, int y) {
    const std::uint8_t* p = img.Pixel(x, y);
    return std::min({p[0], p[1], p[2]}) > 235;
  };
  int icons = 0;
  for (const json& w : notes["widgets"]) {
    if (w.value("sprite", "").rfind("Icon ", 0) != 0) continue;
    ++icons;
    const std::string path = w["path"], button = path.substr(0, path.rfind('/'));
    SCOPED_TRACE(path);
    ASSERT_TRUE(rects.count(button) && rects.count(button + "/Label"));
    const Rect icon = rects[path], b = rects[button];
    EXPECT_TRUE(icon.x >= b.x && icon.y >= b.y && icon.x + icon.w <= b.x + b.w && icon.y + icon.h <= b.y + b.h);
    // Inside the button's rounded outline only: the scene behind its corners may be white too.
    int inked = 0, iconRight = -1, labelLeft = img.width;
    for (int y = b.y + b.h / 5; y < b.y + b.h * 4 / 5; ++y)
      for (int x = b.x + b.h / 20 + 1; x < b.x + b.w - b.h / 20 - 1; ++x) {
        if (!white(x, y)) continue;
        const bool inIcon = x >= icon.x - 1 && x <= icon.x + icon.w && y >= icon.y - 1 && y <= icon.y + icon.h;
        if (inIcon && x < icon.x + icon.w) {
          ++inked;
          iconRight = std::max(iconRight, x);
        } else if (!inIcon) {
          labelLeft = std::min(labelLeft, x);
        }
      }
    const double share = double(inked) / (icon.w * icon.h);
    EXPECT_GT(share, 0.05) << "the icon is drawn";
    EXPECT_LT(share, 0.85) << "as a shape, not a box";
    EXPECT_LT(labelLeft, img.width) << "the label is drawn";
    EXPECT_GE(labelLeft - iconRight, 3) << "the label's letters start clear of the icon";
  }
  EXPECT_EQ(icons, 6) << "Play, Washers, Shop, Settings, More and Quit";
}
