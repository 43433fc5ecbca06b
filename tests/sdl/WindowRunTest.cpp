// The real program in a window (SDL's offscreen driver): screenshots, sizes and the frame-time
// summary.
#include <gtest/gtest.h>

#include "ProgramRun.h"

// The first case passes no --screen and so checks the default size; the second checks a landscape
// window.
TEST(WindowRun, WritesEveryScreenshotAtItsTimeInTheWindowsSize) {
  struct Case {
    const char* screen;
    int width, height;
  } cases[] = {{"", 720, 1280}, {"--screen 1280x720", 1280, 720}};
  for (const Case& c : cases) {
    const auto dir = TestFolder(std::string("shots") + std::to_string(c.width));
    const auto a = dir / "a.png", b = dir / "b.png";
    // Each --at gives the time of the --screenshot before it, and both moments fall inside the
    // one-second run. The data folder lies inside the test's own, so it is removed with it.
    const ProgramResult r =
        RunProgram(std::string(c.screen) + " --seconds 1 --data-dir '" + (dir / "data").string() + "' --screenshot '" +
                   a.string() + "' --at 0.25 --screenshot '" + b.string() + "' --at 0.9");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const auto& path : {a, b}) {
      const sdl::Image img = LoadPng(path);
      EXPECT_EQ(img.width, c.width) << path << "\n" << r.output;
      EXPECT_EQ(img.height, c.height) << path;
    }
    EXPECT_NE(r.output.find("Screenshot written: " + a.string()), std::string::npos) << r.output;
    std::filesystem::remove_all(dir);
  }
}

TEST(WindowRun, LogsTheFrameTimeMedianAndNinetyNinthPercentileAtExit) {
  const auto dir = TestFolder("summary");
  // The run is limited by frames, not seconds, so the count in the summary is known.
  const ProgramResult r = RunProgram("--frames 30 --show-fps --data-dir '" + (dir / "data").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Only the fixed words are looked for, since the timings differ from run to run.
  EXPECT_NE(r.output.find("Frame time over 30 frames: median "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("99th percentile"), std::string::npos) << r.output;
  std::filesystem::remove_all(dir);
}

TEST(WindowRun, SaysWhichScreenshotsTheRunEndedBefore) {
  const auto dir = TestFolder("late");
  const auto late = dir / "late.png";
  // The shot is due at 3 seconds but the run ends at 0.5. Missing it is reported in the output and
  // does not change the exit code.
  const ProgramResult r = RunProgram("--seconds 0.5 --data-dir '" + (dir / "data").string() + "' --screenshot '" +
                                     late.string() + "' --at 3");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(std::filesystem::exists(late));
  EXPECT_NE(r.output.find("Screenshot " + late.string() + " was not taken"), std::string::npos) << r.output;
  std::filesystem::remove_all(dir);
}
