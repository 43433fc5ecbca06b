// The real program through the kit's flow: splash, main menu, levels with their dialogues, and a
// scripted visit to the pause dialogue and the settings panel.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "tests/app/RunProgram.h"

namespace {

// Runs the program headless with a fixed seed and judges it by what it leaves behind: a trace with
// one JSON object per line, and the save file. Run puts together the arguments, Lines and Dialogs
// pick out trace lines by kind, name and state, and SaveFile parses the saved game. The exit code
// is checked before the results are read, since a failed run may leave them incomplete. Runs
// within one test share the data folder and the trace path.
std::vector<nlohmann::json> Lines(const std::filesystem::path& trace, const std::string& kind) {
  std::vector<nlohmann::json> out;
  std::istringstream in(kittest::ReadFile(trace));
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    // A malformed line makes parse throw, which fails the test instead of passing over the line
    // unnoticed.
    auto j = nlohmann::json::parse(line);
    if (j.value("kind", "") == kind) out.push_back(std::move(j));
  }
  return out;
}

// A line without a shown flag matches neither state, because the default is the opposite of what
// is asked for: when true is wanted, a missing flag reads as false.
std::vector<nlohmann::json> Dialogs(const std::filesystem::path& trace, const std::string& name, bool shown) {
  std::vector<nlohmann::json> out;
  for (auto& l : Lines(trace, "dialog"))
    if (l.value("name", "") == name && l.value("shown", !shown) == shown) out.push_back(l);
  return out;
}

class GameFlowRun : public ::testing::Test {
 protected:
  // Has to be declared before data and trace: members are initialised in order of declaration, and
  // both paths are built from this folder.
  kittest::ScratchDir scratch;
  std::filesystem::path data = scratch.path() / "data";
  std::filesystem::path trace = scratch.path() / "t.jsonl";

  apptest::Outcome Run(std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless", "--seed", "1", "--data-dir", data.string(), "--trace", trace.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return apptest::RunSuds(args, scratch.path());
  }
  nlohmann::json SaveFile() const { return nlohmann::json::parse(kittest::ReadFile(data / "SavedGame.json")); }
};

}  // namespace

TEST_F(GameFlowRun, AutoplayGoesFromTheSplashThroughTheMenuIntoLevelAfterLevel) {
  const apptest::Outcome r = Run({"--autoplay", "--seconds", "120"});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const auto scenes = Lines(trace, "scene");
  // An ASSERT, because the lines below index the first two entries.
  ASSERT_GE(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["name"], "SplashScreen");
  EXPECT_EQ(scenes[1]["name"], "GamePlay");
  EXPECT_GE(scenes[1]["t"].get<double>(), 3.0) << "the splash shows for its wait time";
  EXPECT_FALSE(Dialogs(trace, "MainMenu", true).empty());

  const auto ends = Dialogs(trace, "GameWinDialogue", true);
  ASSERT_GE(ends.size(), 5u);
  int wins = 0;
  int lastLevel = 0;
  // The same dialogue closes won and failed levels, so its won flag decides what is counted. A
  // failed level may show the same number again.
  for (const auto& e : ends) {
    const int level = e["level"].get<int>();
    EXPECT_GE(level, lastLevel) << "the level number never falls";
    lastLevel = level;
    wins += e["won"].get<bool>() ? 1 : 0;
  }
  EXPECT_GE(wins, 1);
  // A new save starts at level 1, so three wins, for example, leave a stored level of 4.
  EXPECT_EQ(SaveFile()["Level"].get<int>(), 1 + wins) << "each win raises the stored level by one";
  // More level ends than dialogues are allowed, as when the time runs out between an end and its
  // dialogue.
  EXPECT_GE(Lines(trace, "level_end").size(), ends.size());
}

TEST_F(GameFlowRun, AScriptedVisitToPauseAndTheSettingsLeavesTheSoundOffInTheSaveFile) {
  const std::filesystem::path script = scratch.path() / "visit.txt";
  kittest::WriteFile(script,
                     "# the menu is up once the splash has faded (about 4 s)\n"
                     "5 click PlayButton\n"
                     "6.5 click PauseButton\n"
                     "7.5 click BackToGameButton\n"
                     "8 click PauseButton\n"
                     "8.5 click LeaveToMenuButton\n"
                     "10 click SettingsButton\n"
                     "10.5 click SoundToggle\n"
                     "11 click VibrateToggle\n"
                     "11.5 click SaveSettingsButton\n");
  // The last click comes at 11.5 s, so 13 s leave time for the panel to close and the save to be
  // written.
  const apptest::Outcome r = Run({"--script", script.string(), "--seconds", "13"});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  EXPECT_EQ(Dialogs(trace, "PauseDialogue", true).size(), 2u);
  EXPECT_EQ(Dialogs(trace, "PauseDialogue", false).size(), 1u) << "the second pause left for the menu";
  EXPECT_EQ(Dialogs(trace, "SettingsPanel", true).size(), 1u);
  EXPECT_EQ(Dialogs(trace, "SettingsPanel", false).size(), 1u);
  const auto file = SaveFile();
  EXPECT_EQ(file["MusicVolume"].get<float>(), -80.0f);
  EXPECT_EQ(file["SFXVolume"].get<float>(), -80.0f);
  EXPECT_EQ(file["Vibrate"], false);
  // Leaving a level through the pause dialogue is not a win, so the level stays at its starting
  // value.
  EXPECT_EQ(file["Level"], 1);
}

TEST_F(GameFlowRun, AnswersTheShareSheetFromAScript) {
  const std::filesystem::path script = scratch.path() / "share.txt";
  kittest::WriteFile(script,
                     "5 click InfoButton\n"
                     "6 click ShareButton\n"
                     "7 answer \"Done\"\n"
                     "8 answer \"Ok\"\n");
  const apptest::Outcome r = Run({"--script", script.string(), "--seconds", "9"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> calls;
  // Only native service calls are kept, so other kinds of sdk lines cannot disturb the expected
  // order.
  for (const auto& l : Lines(trace, "sdk"))
    if (l.value("sdk", "") == "native") calls.push_back(l["call"].get<std::string>());
  // The order matters: "Done" answers the share sheet, that leads to an alert, and "Ok" answers
  // the alert.
  EXPECT_EQ(calls, (std::vector<std::string>{"Share", "Answer", "ShowAlert", "Answer"}));
}

TEST_F(GameFlowRun, ATapOnTheLevelEndDialogueJustAfterItShowsLeavesTheNextLevelAtFullSpeed) {
  // A seeded run repeats exactly: the first run finds when the first level-end dialogue shows,
  // the second taps its main button a fifth of a second later (before the dialogue's own pause
  // is due, while the fade to the next level is still running).
  ASSERT_EQ(Run({"--autoplay", "--seconds", "25"}).exitCode, 0);  // past the first start's consent dialogue
  const auto first = Dialogs(trace, "GameWinDialogue", true);
  ASSERT_FALSE(first.empty());
  const double shownAt = first[0]["t"].get<double>();

  const std::filesystem::path script = scratch.path() / "tap.txt";
  // The script takes seconds since the start: a dialogue seen at 12.5 gives the line "12.700000
  // click ReplayButton".
  kittest::WriteFile(script, std::to_string(shownAt + 0.2) + " click ReplayButton\n");
  const apptest::Outcome r =
      Run({"--autoplay", "--script", script.string(), "--seconds", std::to_string(shownAt + 20)});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto starts = Lines(trace, "level_start");
  const auto ends = Lines(trace, "level_end");
  ASSERT_GE(starts.size(), 2u) << "the tap led to the next level";
  // A level lasts seconds at full speed; at the pause time scale it would take minutes.
  ASSERT_GE(ends.size(), 2u) << "the level after the tap runs in slow motion";
  // Index 1 is the second level in both lists, the one begun by the tap. At a time scale of 0.01
  // even one second of play would take 100 s, far beyond this bound.
  EXPECT_LT(ends[1]["t"].get<double>() - starts[1]["t"].get<double>(), 15.0);
}
