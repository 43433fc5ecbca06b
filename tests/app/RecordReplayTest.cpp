// --record and --replay through the real program, headless.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "tests/app/RunProgram.h"
#include "tests/kit/ProductServerProcess.h"

using apptest::KeyTraceLines;
using apptest::ReadAll;
using apptest::RunSuds;

namespace {

// Records a run of the game, replays the recording and compares what the two leave behind.
// RecordScriptedRun plays a fixed script and writes run.rec; Replay runs a recording into a data
// folder and a trace of its own. The tests compare the key trace lines and saved files of both
// runs, or first edit, cut or hand-write the recording and check how it is refused. A replay needs
// a fresh data folder, since one that holds files is turned down.
struct RecordReplay : ::testing::Test {
  std::filesystem::path dir = apptest::MakeTempDir("suds-replay");
  ~RecordReplay() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return Path(name);
  }
  // The recording is a full path, while data and trace are names inside the test's folder. The
  // outcome is returned unchecked, because many callers expect a failure.
  apptest::Outcome Replay(const std::string& recording, const std::string& data, const std::string& trace) {
    return RunSuds({"--headless", "--replay", recording, "--data-dir", Path(data), "--trace", Path(trace)}, dir);
  }
  // A played level with a visit to the pause dialogue and the settings, recorded.
  void RecordScriptedRun() {
    // Two holds of about two seconds each, from 7 and from 10.2, lie on either side of a pause.
    // The last click is at 15, inside the 16 s that the run lasts.
    const std::string script = Write("visit.txt",
                                     "5 click PlayButton\n"
                                     "7 press\n"
                                     "9 release\n"
                                     "9.5 click PauseButton\n"
                                     "10 click BackToGameButton\n"
                                     "10.2 press\n"
                                     "12 release\n"
                                     "12.5 click PauseButton\n"
                                     "13 click LeaveToMenuButton\n"
                                     "14 click SettingsButton\n"
                                     "14.5 click SoundToggle\n"
                                     "15 click SaveSettingsButton\n");
    // No --seed is given, so a replay can match only through what the recording holds.
    const apptest::Outcome r =
        RunSuds({"--headless", "--seconds", "16", "--script", script, "--data-dir", Path("recorded"), "--trace",
                 Path("recorded.jsonl"), "--record", Path("run.rec")},
                dir);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
};

}  // namespace

TEST_F(RecordReplay, AScriptedRunReplaysWithTheSameTraceAndSaveFileFromAFolderOfItsOwn) {
  // A folder that already holds progress: the recording carries it, so the replay starts there too.
  const std::string warmup = Write("warmup.txt", "5 click PlayButton\n7 press\n9 release\n");
  // Plays into the same "recorded" folder that RecordScriptedRun uses next, so the recorded run
  // begins with a saved game.
  ASSERT_EQ(
      RunSuds({"--headless", "--seconds", "10", "--seed", "3", "--script", warmup, "--data-dir", Path("recorded")}, dir)
          .exitCode,
      0);
  RecordScriptedRun();
  const std::string recording = ReadAll(dir / "run.rec");
  EXPECT_NE(recording.find("\n5 click PlayButton\n"), std::string::npos) << "the script's own lines, as written";
  EXPECT_NE(recording.find("\nfile SavedGame.json \""), std::string::npos) << "the starting progress";
  // The number is 1/60 s written in full, and the count after x says how often the step repeats.
  EXPECT_NE(recording.find("\nstep 0.016666666666666666 x"), std::string::npos) << "runs of equal steps";

  const apptest::Outcome r = Replay(Path("run.rec"), "replayed", "replayed.jsonl");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto recorded = KeyTraceLines(dir / "recorded.jsonl", dir / "recorded");
  EXPECT_EQ(KeyTraceLines(dir / "replayed.jsonl", dir / "replayed"), recorded);
  // Equal traces would prove little if nothing had happened in them, so the recorded one must hold
  // a plate and a reminder.
  EXPECT_NE(std::find_if(recorded.begin(), recorded.end(),
                         [](const std::string& l) { return l.find("\"kind\":\"plate\"") != std::string::npos; }),
            recorded.end())
      << "the run cleaned plates";
  // A day is 24 * 60 * 60 = 86400 seconds.
  EXPECT_NE(std::find_if(recorded.begin(), recorded.end(),
                         [](const std::string& l) { return l.find("\"fire_in\":86400") != std::string::npos; }),
            recorded.end())
      << "the reminder is a day away by a clock that a replay repeats";
  // The saves are compared as text, so even a different order of keys would fail.
  EXPECT_EQ(ReadAll(dir / "replayed" / "SavedGame.json"), ReadAll(dir / "recorded" / "SavedGame.json"));
  EXPECT_EQ(ReadAll(dir / "replayed" / "prefs.json"), ReadAll(dir / "recorded" / "prefs.json"));

  // Never into a folder that holds someone's files.
  const apptest::Outcome again = Replay(Path("run.rec"), "replayed", "again.jsonl");
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_NE(again.err.find("is not empty"), std::string::npos) << again.err;
}

TEST_F(RecordReplay, ARecordingThatNoLongerMatchesSaysWhereAndEndsWithCode3) {
  RecordScriptedRun();
  const std::string recording = ReadAll(dir / "run.rec");
  // One edit of a good recording: the first match of "from" is replaced by "to".
  struct Tamper {
    const char* what;
    std::regex from;
    const char* to;
  };
  // In the first edit "$01" is group 1 in its two-digit form, followed by a literal 999. Written
  // as "$1999" it could be read as group 19. So "cleaned":12 becomes "cleaned":999.
  const Tamper tampers[] = {
      // A build that counts a plate differently: the expected line itself differs.
      {"a plate line", std::regex("(expect \\{\"frame\":[0-9]+,\"kind\":\"plate\",\"cleaned\":)([0-9]+)"), "$01999"},
      // An input that no longer arrives: the run goes on unpaused, so the pause dialogue is missing.
      {"an input", std::regex("\n9\\.5 click PauseButton\n"), "\n"},
  };
  for (const Tamper& t : tampers) {
    SCOPED_TRACE(t.what);
    const std::string changed = std::regex_replace(recording, t.from, t.to, std::regex_constants::format_first_only);
    // Guards the patterns: if the recording's form changes and nothing matches, the test stops
    // here instead of replaying an unedited file.
    ASSERT_NE(changed, recording);
    Write("tampered.rec", changed);
    // The previous round left files in this folder, and a replay into it would end with code 2
    // rather than 3.
    std::filesystem::remove_all(dir / "replayed");
    const apptest::Outcome r = Replay(Path("tampered.rec"), "replayed", "replayed.jsonl");
    EXPECT_EQ(r.exitCode, 3) << r.err;
    std::smatch m;
    // The first group is the frame, used below; the second only requires that a line of the
    // recording is named.
    ASSERT_TRUE(std::regex_search(r.err, m, std::regex("at frame ([0-9]+) \\(.*tampered\\.rec:([0-9]+)\\)"))) << r.err;
    EXPECT_NE(r.err.find("expected: {"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("actual:"), std::string::npos) << r.err;
    // The run stops at that frame instead of drifting on.
    const std::string trace = ReadAll(dir / "replayed.jsonl");
    // Finds the last "frame": in the trace and skips its 8 characters, so that stoll reads the
    // digits and stops at what follows them.
    const std::string last = trace.substr(trace.rfind("\"frame\":", trace.size() - 2) + 8);
    EXPECT_LE(std::stoll(last), std::stoll(m[1]) + 1) << "no frame after the one that differs";
  }
}

// A recording cut short (a killed run, a full disk) is refused as such, not replayed until it
// seems to differ.
TEST_F(RecordReplay, ARecordingCutShortIsRefusedAsTruncated) {
  RecordScriptedRun();
  const std::string whole = ReadAll(dir / "run.rec");
  ASSERT_EQ(whole.substr(whole.size() - 5), "\nend\n");
  // The last cut falls on the "e" of the closing "end", so it drops that line alone: of 100
  // characters the first 96 stay.
  for (const std::size_t cut : {whole.size() / 3, whole.size() / 2, whole.size() - 4}) {
    // Cuts back to the end of a whole line, so that the missing "end" is the fault and not a
    // broken line.
    const std::string text = whole.substr(0, whole.rfind('\n', cut - 1) + 1);
    Write("cut.rec", text);
    // The cut's position names the data folder, which gives each replay a fresh one.
    const apptest::Outcome r = Replay(Path("cut.rec"), "cut-" + std::to_string(cut), "cut.jsonl");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // The number of newlines is the number of the last line kept, which is where the message must
    // point.
    EXPECT_NE(r.err.find("cut.rec:" + std::to_string(std::count(text.begin(), text.end(), '\n')) +
                         ": the recording is truncated"),
              std::string::npos)
        << r.err;
  }
}

// A trace or recording that cannot be written whole fails the run, saying which.
TEST_F(RecordReplay, AWriteErrorInTheTraceOrTheRecordingEndsTheRunWithCode1) {
  for (const char* flag : {"--trace", "--record"}) {
    // Writing to /dev/full fails with "No space left on device". Adding 2 to the flag skips its
    // dashes, so the data folders are "trace" and "record".
    const apptest::Outcome r =
        RunSuds({"--headless", "--seconds", "3", "--autoplay", "--data-dir", Path(flag + 2), flag, "/dev/full"}, dir);
    EXPECT_EQ(r.exitCode, 1) << flag;
    // The third character tells the flags apart: t for --trace, r for --record.
    EXPECT_NE(r.err.find(std::string(flag) + ": cannot write the " + (flag[2] == 't' ? "trace" : "recording") +
                         " file '/dev/full' (No space left on device): it is cut short"),
              std::string::npos)
        << r.err;
  }
}

TEST_F(RecordReplay, AFaultyRecordingEndsWithCode2NamingItsLine) {
  const std::string head = "recording 1\nseed 1\nscreen 720x1280\n";
  struct Bad {
    std::string text;
    int line;
    std::string says;
  };
  const Bad cases[] = {
      {"seed 1\nstep 0.1\n", 1, "must begin with 'recording 2'"},
      {"recording 3\n", 1, "recordings of form 1 or 2"},
      {"recording 2\nseed 1\nstep 0.016\n", 3, "the recording is truncated: it stops here without its 'end'"},
      {"recording 2\nseed 1\nend\nstep 0.016\n", 4, "a line after 'end'"},
      {head + "step 0.016 x0\n", 4, "xN"},
      {head + "step -1\n", 4, "more than 0"},
      {head + "step 0.016\n0 pointer down 10\n", 5, "X,Y"},
      {head + "0 fly away\n", 4, "unknown verb 'fly'"},
      {head + "file ../escape.json \"{}\"\n", 4, "plain file name"},
      {head + "file SavedGame.json {}\n", 4, "one JSON string"},
      {head + "0 expect {\"kind\":\"plate\"}\n", 4, "\"frame\""},
      {head + "0 net zero\n", 4, "web request"},
      {head + "teleport 3\n", 4, "unknown line 'teleport'"},
      {"recording 1\nstep 0.016\n", 2, "no seed"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string file = Write("bad.rec", c.text);
    const apptest::Outcome r = Replay(file, "data", "t.jsonl");
    EXPECT_EQ(r.exitCode, 2);
    // For the missing seed only the wording is checked, not the place.
    if (c.says != "no seed") {
      EXPECT_NE(r.err.find("bad.rec:" + std::to_string(c.line) + ":"), std::string::npos) << r.err;
    }
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The cases share this folder name, so one that wrongly starts also makes the later ones fail.
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing starts";
  }
  // What the recording decides cannot be given again on the command line.
  Write("ok.rec", head + "step 0.016 x2\n");
  for (const char* flag : {"--seed", "--screen", "--script"}) {
    // Each flag gets a value of the right form, so the refusal is about the flag being there at
    // all. For --script any existing file will do.
    const std::string value = std::string(flag) == "--seed"     ? "4"
                              : std::string(flag) == "--screen" ? "1280x720"
                                                                : Path("ok.rec");
    const apptest::Outcome r = RunSuds({"--headless", "--replay", Path("ok.rec"), flag, value}, dir);
    EXPECT_EQ(r.exitCode, 2) << flag;
    EXPECT_NE(r.err.find("comes from the recording"), std::string::npos) << r.err;
  }
}

TEST_F(RecordReplay, WebAnswersReachTheReplayInTheirRecordedFramesHoweverLateTheyCome) {
  const std::filesystem::path sample = std::filesystem::path(SUDS_SOURCE_DIR) / "tools/productserver/sample-data";
  std::vector<std::string> recordedHttp;
  {
    // The block ends this server before the slow one starts, so the replay cannot be answered by
    // the first.
    kittest::ProductServerProcess server(sample, {"--ads", SUDS_SAMPLE_CREATIVES});
    const apptest::Outcome r =
        RunSuds({"--headless", "--seconds", "8", "--autoplay", "--server", server.url(), "--data-dir", Path("recorded"),
                 "--trace", Path("recorded.jsonl"), "--record", Path("run.rec")},
                dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  ASSERT_NE(ReadAll(dir / "run.rec").find(" net 1\n"), std::string::npos) << "the answers' frames are recorded";
  // The same server, now slow to give the project record: the replay waits for it in its frame.
  kittest::ProductServerProcess slow(sample,
                                     {"--ads", SUDS_SAMPLE_CREATIVES, "--fault", "/tsk/fetchproject.php=delay:1500"});
  // The server's address is given anew, as the second server is another process with its own URL.
  const apptest::Outcome r = RunSuds({"--headless", "--replay", Path("run.rec"), "--server", slow.url(), "--data-dir",
                                      Path("replayed"), "--trace", Path("replayed.jsonl")},
                                     dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(KeyTraceLines(dir / "replayed.jsonl", dir / "replayed"),
            KeyTraceLines(dir / "recorded.jsonl", dir / "recorded"));
  // Each request ends in the frame it ended in when recorded.
  const auto httpFrames = [](const std::filesystem::path& trace) {
    // Keeps the text from "frame" up to "kind" and from "status" to the end, so a line with frame
    // 120 and status 200 gives "frame":120 "status":200 and what follows. What lies between is not
    // compared. This relies on the keys being written in that order.
    std::vector<std::string> out;
    std::istringstream in(ReadAll(trace));
    for (std::string line; std::getline(in, line);)
      if (line.find("\"kind\":\"http\"") != std::string::npos)
        out.push_back(line.substr(line.find("\"frame\""), line.find(",\"kind\"") - line.find("\"frame\"")) + " " +
                      line.substr(line.find("\"status\"")));
    return out;
  };
  const auto recordedFrames = httpFrames(dir / "recorded.jsonl");
  // Makes sure there are answers to compare, since two empty lists would be equal.
  EXPECT_GE(recordedFrames.size(), 3u);
  EXPECT_EQ(httpFrames(dir / "replayed.jsonl"), recordedFrames);
}
