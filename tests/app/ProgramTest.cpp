// The real program, driven through its command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/app/RunProgram.h"

using apptest::RunSuds;

namespace {

// Starts the game as a separate process and checks what a user or a script would see of it: exit
// code, stdout, stderr, the trace and the saved files. Each test has a temporary folder, which is
// also the working folder of most runs, so relative names such as t.jsonl land there. Runs with an
// end go through RunSuds; endless ones are started with StartSuds, signalled, and collected with
// WaitSuds before their results are read. TraceLines then turns the trace into JSON for the
// checks.
struct Program : ::testing::Test {
  std::filesystem::path dir = apptest::MakeTempDir("suds-app");
  ~Program() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is closed before its path is handed to a program.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  std::vector<nlohmann::json> TraceLines(const std::string& name) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir / name);
    // A half-written or blank line makes parse throw and fails the test, so reading the trace also
    // checks that each line is whole.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
};

// One command line that must be refused, with the text that stderr has to contain.
struct BadCommandLine {
  std::vector<std::string> args;
  std::string named;  // the message must name this
};

}  // namespace

TEST_F(Program, RefusesEveryMistakeOnTheCommandLineWithCodeTwoAndNamesIt) {
  Write("plain.txt", "a file where a folder should be");
  // A valid script, so that the case which also names it as the trace can fail only for the clash
  // of the two files.
  Write("moves.txt", "0.5 press\n");
  // The relative paths resolve in the test's folder. Where two options are at odds, the second
  // text says which is to be named: --seconds with --frames must name --frames, and --screenshot
  // without a time must name --at.
  const std::vector<BadCommandLine> cases = {
      {{"--headless", "--frames", "1", "--data-dir", "plain.txt/data"}, "--data-dir"},
      {{"--bogus"}, "--bogus"},
      {{"--headless", "--fps", "abc"}, "--fps"},
      {{"--headless", "--fps", "0"}, "--fps"},
      {{"--headless", "--frames", "-3"}, "--frames"},
      {{"--headless", "--seconds", "1", "--frames", "3"}, "--frames"},
      {{"--headless", "--screen", "720by1280"}, "--screen"},
      {{"--headless", "--screen", "0x100"}, "--screen"},
      {{"--headless", "--screen", "3840x30"}, "--screen"},
      {{"--headless", "--screen", "720x1"}, "--screen"},
      {{"--headless", "--screen", "16384x1"}, "--screen"},
      {{"--headless", "--screen", "16384x2048"}, "--screen"},
      {{"--headless", "--seconds", "nan"}, "--seconds"},
      {{"--headless", "--seconds", "inf"}, "--seconds"},
      {{"--headless", "--data-dir", ""}, "--data-dir"},
      {{"--headless", "--seed", "minus"}, "--seed"},
      {{"--headless", "--server", "file:///etc/passwd"}, "--server"},
      {{"--headless", "--consent-url", "ftp://x"}, "--consent-url"},
      {{"--headless", "--script", "no-such-script.txt"}, "--script"},
      {{"--headless", "--screenshot", "a.png"}, "--at"},
      {{"--headless", "--trace", "no-such-folder/t.jsonl"}, "--trace"},
      {{"--headless", "--frames", "1", "--data-dir", "data", "--trace", "data/SavedGame.json"}, "--trace"},
      {{"--headless", "--frames", "1", "--data-dir", "data", "--trace", "./data/../data/prefs.json"}, "--trace"},
      {{"--headless", "--frames", "1", "--script", "moves.txt", "--trace", "moves.txt"}, "--trace"},
      {{"--headless", "--frames", "1", "--script", "/dev/zero"}, "--script"},
  };
  for (const auto& c : cases) {
    const auto r = RunSuds(c.args, dir);
    // Joined only for the failure messages, to tell which command line went wrong.
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(r.exitCode, 2) << joined;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << joined << "\nstderr: " << r.err;
    EXPECT_TRUE(r.out.empty()) << joined << "\nstdout: " << r.out;
  }
}

TEST_F(Program, NamesTheFileAndLineOfAMalformedScriptLineBeforeRunning) {
  // The fault is on the fourth line, after a comment and a blank one, so the expected
  // "moves.txt:4:" holds only if skipped lines are counted too.
  const std::string script = Write("moves.txt",
                                   "# a comment, then a blank line\n"
                                   "\n"
                                   "0.5 press\n"
                                   "1.0 release now\n");
  const auto r = RunSuds({"--headless", "--frames", "10", "--trace", "t.jsonl", "--script", script}, dir);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("moves.txt:4:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("release"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "t.jsonl")) << "nothing may start before the script is read";
}

TEST_F(Program, QuotesOnlyAShortPieceOfAHugeScriptLine) {
  // Three ways to be too long: a click target followed by a stray word, an unknown verb, and a
  // time of 20 << 20, that is 20,971,520, digits.
  const std::vector<std::string> lines = {"1 click " + std::string(3000, 'x') + " y\n",
                                          "1 " + std::string(3000, 'v') + "\n",
                                          std::string(20 << 20, '9') + " press\n"};
  for (const std::string& line : lines) {
    const std::string script = Write("huge.txt", line);
    const auto r = RunSuds({"--headless", "--frames", "1", "--script", script}, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--script"), std::string::npos) << r.err.substr(0, 300);
    // The limit of 600 is far below the 3000 characters of the shortest piece, so quoting one
    // whole fails. The failure output is cut to 300 for the same reason.
    EXPECT_LT(r.err.size(), 600u) << r.err.substr(0, 300);
  }
}

TEST_F(Program, RunsHeadlessForTheFramesAskedAndTracesTheFirstScene) {
  const auto r = RunSuds(
      {"--headless", "--frames", "600", "--seed", "1", "--trace", "t.jsonl", "--data-dir", (dir / "data").string()},
      dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.empty()) << "stdout stays quiet: " << r.out;
  const auto lines = TraceLines("t.jsonl");
  const auto scene = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l["kind"] == "scene"; });
  // Must stop the test here, as the lines below dereference the iterator.
  ASSERT_NE(scene, lines.end());
  EXPECT_EQ((*scene)["name"], "SplashScreen");
  EXPECT_EQ((*scene)["frame"], 0) << "the first scene is in place before the first frame";
  EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
}

TEST_F(Program, PrintsItsVersionAndEveryFlagInItsHelp) {
  const auto version = RunSuds({"--version"}, dir);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("suds ") + SUDS_VERSION + "\n");

  const auto help = RunSuds({"--help"}, dir);
  EXPECT_EQ(help.exitCode, 0);
  for (const char* flag : {"--headless", "--fps", "--seconds", "--frames", "--seed", "--data-dir", "--script",
                           "--trace", "--screen", "--server", "--consent-url", "--autoplay", "--screenshot", "--at",
                           "--show-fps", "--summary", "--help", "--version"})
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
}

TEST_F(Program, SumsUpTheLevelsOfTheTraceTheCoinsAndTheTracesPathWhenAsked) {
  const auto r = RunSuds({"--headless", "--autoplay", "--seconds", "40", "--seed", "4", "--trace", "t.jsonl",
                          "--data-dir", (dir / "data").string(), "--summary"},
                         dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string expected;
  int levels = 0;
  // Rebuilds the expected level lines from the trace, in its order. A cleanliness of 0.873 becomes
  // 87.3 and is rounded to "87% clean".
  for (const auto& line : TraceLines("t.jsonl")) {
    if (line["kind"] != "level_end") continue;
    ++levels;
    expected += "  level " + std::to_string(line["level"].get<int>()) + ": " +
                std::to_string(static_cast<int>(std::lround(line["cleanliness"].get<double>() * 100))) + "% clean, " +
                (line["won"].get<bool>() ? "won" : "lost") + "\n";
  }
  ASSERT_GE(levels, 2) << "the bot finishes a few levels in 40 seconds";
  // Searched as one block from the heading to "Coins: ", so a missing, extra or reordered level
  // line fails.
  EXPECT_NE(r.out.find("Summary: " + std::to_string(levels) + " levels played\n" + expected + "Coins: "),
            std::string::npos)
      << r.out;
  const auto save = nlohmann::json::parse(apptest::ReadAll(dir / "data" / "SavedGame.json"));
  // The trace's path is expected as it was given, relative, not made absolute.
  EXPECT_NE(r.out.find("Coins: " + std::to_string(save["Coins"].get<int>()) + "\nTrace: t.jsonl\n"), std::string::npos)
      << "the coins are the saved ones: " << r.out;
}

TEST_F(Program, EndsCleanlyOnAnInterruptWithItsTraceWritten) {
  const pid_t pid =
      apptest::StartSuds({"--headless", "--trace", "t.jsonl", "--data-dir", (dir / "data").string()}, dir);
  // The pid goes to kill below, where 0 or -1 would signal a whole group of processes, the tests
  // among them.
  ASSERT_GT(pid, 0);
  // An endless run: wait until it is going (its trace file is open), then interrupt it.
  for (int i = 0; i < 500 && !std::filesystem::exists(dir / "t.jsonl"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The file's existence shows only that it was opened; this gives the run time to write its first
  // lines.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(pid, SIGINT);
  const auto r = apptest::WaitSuds(pid, dir);
  // SIGINT is 2, so the code is 130, as shells report a process ended by that signal.
  EXPECT_EQ(r.exitCode, 128 + SIGINT) << r.err;
  const auto lines = TraceLines("t.jsonl");
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l["kind"] == "scene"; }))
      << "the trace written so far must reach the file";
}

TEST_F(Program, RefusesASecondCopyOnTheSameDataFolderUntilTheFirstIsGone) {
  const std::filesystem::path data = dir / "data";
  // The first copy gets a working folder of its own, so its trace stays apart from the second's;
  // the two share only the data folder.
  std::filesystem::create_directories(dir / "first");
  const pid_t first =
      apptest::StartSuds({"--headless", "--trace", "t.jsonl", "--data-dir", data.string()}, dir / "first");
  ASSERT_GT(first, 0);
  // Waits up to 500 times 10 ms, about 5 s. The trace file is taken as the sign that the first
  // copy is up and holds the data folder.
  for (int i = 0; i < 500 && !std::filesystem::exists(dir / "first" / "t.jsonl"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto second = RunSuds({"--headless", "--frames", "5", "--data-dir", data.string()}, dir);
  // Code 1, not the 2 of a bad command line: the same arguments work once the folder is free, as
  // the third run shows.
  EXPECT_EQ(second.exitCode, 1) << second.err;
  EXPECT_NE(second.err.find("another copy of the game (process " + std::to_string(first) +
                            ") is using the data folder " + data.string()),
            std::string::npos)
      << second.err;
  // A killed holder leaves no lock behind.
  ::kill(first, SIGKILL);
  // The killed process must be gone before the third run starts, or that run could still find the
  // folder in use.
  apptest::WaitSuds(first, dir / "first");
  const auto third = RunSuds({"--headless", "--frames", "5", "--data-dir", data.string()}, dir);
  EXPECT_EQ(third.exitCode, 0) << third.err;
}

TEST_F(Program, ReplaysTheSameTraceForTheSameSeed) {
  std::vector<std::string> traces;
  for (const char* run : {"one", "two"}) {
    // Both runs get the same arguments with relative paths, each in a fresh folder, so neither
    // starts from the other's progress.
    const auto work = dir / run;
    std::filesystem::create_directories(work);
    const auto r = RunSuds(
        {"--headless", "--autoplay", "--seconds", "10", "--seed", "5", "--trace", "t.jsonl", "--data-dir", "data"},
        work);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The replacement below ends because "<work>" does not itself contain the path being replaced.
    std::string text = apptest::ReadAll(work / "t.jsonl");
    // The runs differ only in their folders.
    for (std::size_t at; (at = text.find(work.string())) != std::string::npos;)
      text.replace(at, work.string().size(), "<work>");
    traces.push_back(text);
  }
  // Two empty traces would be equal as well, so the comparison needs this.
  EXPECT_FALSE(traces[0].empty());
  EXPECT_EQ(traces[0], traces[1]);
}

TEST_F(Program, WithoutADisplayRunsHeadlessOnlyWhenSomethingEndsTheRun) {
  // The variables through which a display could be found, handed to RunSuds for the runs that must
  // see none.
  const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  const auto bounded = RunSuds({"--frames", "5", "--data-dir", "data"}, dir, noDisplay);
  EXPECT_EQ(bounded.exitCode, 0) << bounded.err;
  EXPECT_NE(bounded.err.find("running headless"), std::string::npos) << bounded.err;

  // The same command without --frames: nothing would end it, so it must be refused with a hint at
  // --headless.
  const auto endless = RunSuds({"--data-dir", "data"}, dir, noDisplay);
  EXPECT_EQ(endless.exitCode, 1) << "an endless run that no one can see or play is not started";
  EXPECT_NE(endless.err.find("--headless"), std::string::npos) << endless.err;
  EXPECT_TRUE(endless.out.empty());
}

TEST_F(Program, WritesEachTraceLineAsItHappens) {
  const pid_t pid = apptest::StartSuds({"--headless", "--trace", "t.jsonl", "--data-dir", "data"}, dir);
  ASSERT_GT(pid, 0);
  bool seen = false;
  // Polls for up to 1000 times 5 ms, about 5 s, and stops at the first sight of the scene line.
  for (int i = 0; i < 1000 && !seen; ++i) {
    seen = apptest::ReadAll(dir / "t.jsonl").find("\"kind\":\"scene\"") != std::string::npos;
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);  // no chance to flush anything at exit
  apptest::WaitSuds(pid, dir);
  EXPECT_TRUE(seen) << "the scene line must reach the file while the run goes on";
  const auto lines = TraceLines("t.jsonl");  // every line whole
  EXPECT_FALSE(lines.empty());
}

TEST_F(Program, TheAutoplayBotPlaysByANamedPolicyAndRefusesAnUnknownOne) {
  // The bare "late" and "late:0.15" are both accepted: the number after the colon is optional. The
  // runs share one data folder, so later policies start from the progress of earlier ones.
  for (const char* policy : {"skilled", "hold", "tap", "late", "late:0.15"}) {
    SCOPED_TRACE(policy);
    const auto r = RunSuds({"--headless", "--autoplay", policy, "--seconds", "8", "--seed", "2", "--data-dir", "data",
                            "--trace", "t.jsonl"},
                           dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = TraceLines("t.jsonl");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l["kind"] == "level_start"; }))
        << "the bot starts a level";
  }
  // A bare --autoplay before another option is the skilled bot.
  EXPECT_EQ(RunSuds({"--headless", "--autoplay", "--frames", "5", "--data-dir", "data"}, dir).exitCode, 0);
  // After the unknown name, these spoil the number of "late" in turn: empty, not a number,
  // negative, too large, and followed by other text.
  for (const char* wrong : {"dance", "late:", "late:fast", "late:-1", "late:3", "late:0.2s"}) {
    SCOPED_TRACE(wrong);
    const auto unknown = RunSuds({"--headless", "--autoplay", wrong, "--frames", "5", "--data-dir", "data"}, dir);
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown policy '" + std::string(wrong) + "'"), std::string::npos) << unknown.err;
  }
}
