// The real program, headless, with the autoplay bot: it plays level 1 from the first press to its
// end (and on), and a seeded run is repeatable line for line, on portrait and landscape screens.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/RunProgram.h"

namespace {

struct AutoplayRun : ::testing::Test {
  std::filesystem::path dir = apptest::MakeTempDir("suds-autoplay");
  ~AutoplayRun() override { std::filesystem::remove_all(dir); }

  std::string Run(const std::string& name, const std::string& seed, const std::string& screen = "") {
    const auto trace = dir / (name + ".jsonl");
    const auto data = dir / "data";  // the same (fresh) folder each run: paths are traced
    std::filesystem::remove_all(data);
    std::vector<std::string> args{"--headless", "--autoplay", "--seconds",   "55",      "--seed",
                                  seed,         "--data-dir", data.string(), "--trace", trace.string()};
    if (!screen.empty()) args.insert(args.end(), {"--screen", screen});
    const auto r = apptest::RunSuds(args, dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return apptest::ReadAll(trace);
  }
  static std::vector<nlohmann::json> Kind(const std::string& text, const std::string& kind) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == kind) out.push_back(j);
    }
    return out;
  }
};

}  // namespace

TEST_F(AutoplayRun, PlaysLevelOneToItsEndWithMostOfThePlatesCleanAndRepeatsItExactly) {
  const std::string first = Run("a", "1");
  const std::string second = Run("b", "1");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second) << "the same seed gives the same trace";

  // The kit's dialogues lead on to the next levels; the first one is level 1.
  const auto starts = Kind(first, "level_start");
  ASSERT_GE(starts.size(), 1u);
  EXPECT_EQ(starts[0]["level"], 1);
  const auto ends = Kind(first, "level_end");
  ASSERT_GE(ends.size(), 1u);
  EXPECT_LE(ends.size(), starts.size()) << "every level ends once";
  EXPECT_EQ(ends[0]["level"], 1);
  EXPECT_EQ(ends[0]["won"], true);
  EXPECT_GT(ends[0]["cleanliness"].get<double>(), 0.5);
  EXPECT_GT(ends[0]["t"].get<double>(), starts[0]["t"].get<double>() + 6.0) << "level 1 lasts seven seconds";
  const auto plates = Kind(first, "plate");
  ASSERT_GE(plates.size(), 5u);
  EXPECT_TRUE(Kind(first, "obstacle_hit").empty());
}

TEST_F(AutoplayRun, AnotherSeedLaysOtherPlates) {
  const auto a = Kind(Run("a", "1"), "plate");
  const auto b = Kind(Run("b", "2"), "plate");
  std::vector<int> ta, tb;
  for (const auto& p : a) ta.push_back(p["total"]);
  for (const auto& p : b) tb.push_back(p["total"]);
  EXPECT_NE(ta, tb) << "the plate kinds are drawn from the seeded random stream";
}

TEST_F(AutoplayRun, KeepsTheBeltFullAndRatingPlatesLevelAfterLevelOnEveryScreenShape) {
  // A wide view once held the whole line, so no platform left it, none was recycled and the belt
  // ran empty after the first few plates.
  for (const char* screen : {"1280x720", "1920x1080", "720x1280", "1080x2340"}) {
    SCOPED_TRACE(screen);
    const std::string trace = Run(screen, "1", screen);
    const auto starts = Kind(trace, "level_start");
    const auto ends = Kind(trace, "level_end");
    const auto plates = Kind(trace, "plate");
    ASSERT_GE(starts.size(), 3u) << "the bot plays level after level in 55 s";
    ASSERT_GE(ends.size(), 2u);
    EXPECT_GT(ends[0]["cleanliness"].get<double>(), 0.5);
    // Every ended level rated its plates (seven platforms' time, of which walls and empty slots
    // take some), a platform (1 s) apart or up to three where a wall and an empty slot stood
    // between them, never a longer stretch of belt.
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const double from = starts[i]["t"], to = ends[i]["t"];
      std::vector<double> times;
      for (const auto& p : plates)
        if (p["t"].get<double>() >= from && p["t"].get<double>() <= to) times.push_back(p["t"]);
      EXPECT_GE(times.size(), 3u) << "level " << starts[i]["level"];
      for (std::size_t k = 1; k < times.size(); ++k)
        EXPECT_LT(times[k] - times[k - 1], 3.5) << "level " << starts[i]["level"] << " at " << times[k];
      EXPECT_TRUE(ends[i]["won"].get<bool>()) << "level " << starts[i]["level"];
    }
  }
}
