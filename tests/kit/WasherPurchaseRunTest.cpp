// The real program from a new player's first coins to a level played with a bought washer: one
// run earns coins with the autoplay bot, the next buys and chooses the Bubbler on the Washers
// panel by script and then plays a level with it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "tests/app/RunProgram.h"

namespace {

std::vector<nlohmann::json> TraceLines(const std::filesystem::path& path) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(kittest::ReadFile(path));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// Reaches the Washers panel before the bot presses Play (1 s after the menu shows, at about 3.4 s).
constexpr const char* kBuyAndChoose = R"(3.6 click PlayerSelectionButton
4.5 click NextPlayer
4.7 click PurchaseButton_Virtual
4.9 answer "Ok"
5.1 click ChoosePlayer
5.3 click BackButton
)";

}  // namespace

TEST(WasherPurchaseRun, ANewPlayerEarnsTheBubblerBuysItChoosesItAndPlaysALevelWithIt) {
  kittest::ScratchDir scratch;
  const auto data = scratch.path() / "D";
  const auto script = scratch.path() / "buy.txt";
  kittest::WriteFile(script, kBuyAndChoose);
  auto run = [&](const char* name, const char* seconds, bool scripted) {
    const auto trace = scratch.path() / (std::string(name) + ".jsonl");
    std::vector<std::string> args{"--headless", "--autoplay", "--seed",      "3",       "--seconds",
                                  seconds,      "--data-dir", data.string(), "--trace", trace.string()};
    if (scripted) args.insert(args.end(), {"--script", script.string()});
    const apptest::Outcome r = apptest::RunSuds(args, scratch.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return TraceLines(trace);
  };
  auto coins = [&] { return nlohmann::json::parse(kittest::ReadFile(data / "SavedGame.json"))["Coins"].get<int>(); };

  constexpr int kBubblerPrice = 700;
  run("earn", "260", false);
  const int earned = coins();
  ASSERT_GE(earned, kBubblerPrice) << "a dozen won levels pay for the first washer on sale";

  const auto trace = run("buy", "20", true);
  bool unlocked = false, chosen = false;
  int levelsWithIt = 0, paid = 0;
  for (const auto& line : trace) {
    const std::string kind = line["kind"];
    if (kind == "sdk" && line["args"].value("title", "") == "Player Unlocked") unlocked = true;
    if (kind == "player" && line["event"] == "chosen") chosen = unlocked && line["name"] == "Bubbler";
    if (kind == "player" && line["event"] == "active") {
      EXPECT_TRUE(chosen) << "no level starts before the choice";
      EXPECT_EQ(line["name"], "Bubbler") << "the level is played with the chosen washer";
    }
    if (kind == "level_end" && line["won"].get<bool>()) {
      ++levelsWithIt;
      paid += 10 * line["level"].get<int>() + line["stars_collected"].get<int>();
    }
  }
  EXPECT_TRUE(chosen);
  EXPECT_GE(levelsWithIt, 1) << "a level was won with the bought washer";
  EXPECT_EQ(coins(), earned - kBubblerPrice + paid) << "the price paid, the levels' rewards earned";
}
