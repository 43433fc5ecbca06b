// The real game's sound as SDL's disk driver writes it (the stereo float frames the device would
// play): a level played by the bot never clips and is never silent while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "ProgramRun.h"

TEST(GameSound, APlayedLevelSoundsThroughoutAndNeverPassesTheLimitersCeiling) {
  const auto dir = TestFolder("sound");
  const auto raw = dir / "out.raw";
  // Set for this run only: the child takes them, later runs of this program go back to silence.
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  const ProgramResult r = RunProgram("--autoplay --seed 7 --seconds 13 --data-dir '" + (dir / "data").string() +
                                     "' --trace '" + (dir / "trace.jsonl").string() + "'");
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::unsetenv("SDL_DISKAUDIOFILE");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_NE(r.output.find("disk"), std::string::npos) << "the run should name the disk driver\n" << r.output;

  double start = -1, end = -1;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    if (j.value("kind", "") == "level_start" && start < 0) start = j.value("t", 0.0);
    if (j.value("kind", "") == "level_end" && end < 0) end = j.value("t", 0.0);
  }
  ASSERT_GT(start, 0) << "the bot should start a level";

  std::vector<float> frames;
  {
    std::ifstream f(raw, std::ios::binary);
    f.seekg(0, std::ios::end);
    frames.resize(static_cast<std::size_t>(f.tellg()) / sizeof(float));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(frames.data()), static_cast<std::streamsize>(frames.size() * sizeof(float)));
  }
  constexpr int kRate = 48000;
  ASSERT_GT(frames.size(), static_cast<std::size_t>(2 * kRate * 8)) << "several seconds of sound were written";
  float peak = 0;
  for (float s : frames) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, 0.89f + 1e-5f) << "the limiter's ceiling";
  EXPECT_GT(peak, 0.1f);

  // Every half second of the level (the window's clock and the sound's run together) is heard.
  const double last = std::min(end > 0 ? end : 13.0, frames.size() / 2.0 / kRate) - 0.5;
  for (double t = start + 0.5; t + 0.5 < last; t += 0.5) {
    double sum = 0;
    const auto a = static_cast<std::size_t>(t * kRate) * 2, b = static_cast<std::size_t>((t + 0.5) * kRate) * 2;
    for (std::size_t i = a; i < b; ++i) sum += double(frames[i]) * frames[i];
    EXPECT_GT(std::sqrt(sum / double(b - a)), 0.01)
        << "silence at " << t << " s of the level (" << start << " to " << end << " s)";
  }
  std::filesystem::remove_all(dir);
}
