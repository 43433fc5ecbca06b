/*
 * Turns the tool's argument list into launch options, pointer picks and an optional probe point.
 * Options whose text needs no conversion are bound straight to the result; the others land in
 * locals that are converted once parsing has succeeded. The same number parser serves twice, first
 * inside the option checks to refuse bad text and then to extract the values, so the second pass
 * need not test for failure.
 */
#include "tools/meshtool/ToolCommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/engine/ProgramOptions.h"

namespace meshtool {

bool ParseNumbers(std::string_view text, int count, float* out) {
  for (int i = 0; i < count; ++i) {
    // The last number takes all the remaining text, so surplus values are refused: with count 2,
    // "3,4,5" leaves "4,5", where from_chars stops at the comma, short of the end.
    const std::size_t comma = i + 1 < count ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return false;
    const std::string_view part = text.substr(0, comma);
    const auto r = std::from_chars(part.data(), part.data() + part.size(), out[i]);
    // from_chars also accepts "inf" and "nan", hence the isfinite test. On failure, out may
    // already hold the earlier numbers.
    if (part.empty() || r.ec != std::errc() || r.ptr != part.data() + part.size() || !std::isfinite(out[i]))
      return false;
    // The last part has no comma after it; skipping one more character would run past the end of
    // the view.
    text.remove_prefix(i + 1 < count ? comma + 1 : comma);
  }
  return true;
}

namespace {
// CLI11 takes an empty string as acceptance and anything else as the error message. The buffer
// holds three floats, so count must not exceed 3.
CLI::Validator Numbers(int count, const char* shape) {
  return CLI::Validator(
      [count, shape](std::string& text) {
        float v[3];
        return ParseNumbers(text, count, v) ? std::string() : "'" + text + "' is not " + shape;
      },
      shape);
}
}  // namespace

ToolCommandLine ParseToolCommandLine(int argc, const char* const* argv) {
  ToolCommandLine result;
  engine::LaunchOptions& o = result.options;
  o.screenWidth = 1280;
  o.screenHeight = 800;
  o.windowTitle = "Suds mesh tool";
  CLI::App cli{
      "suds-meshtool: push out the triangles under the pointer and outline the one it is on. Pointer "
      "positions are screen pixels from the bottom-left corner."};
  engine::ProgramOptions::SetUp(cli, "suds-meshtool");

  std::string screen;
  std::vector<std::string> picks;
  std::string probe;
  double seconds = 0;
  std::int64_t frames = 0;
  std::string shot;
  double shotAt = 0;

  cli.add_flag("--headless", o.headless, "No window: one frame per --pick, printing 'moved N vertices' for each");
  // Without allow_extra_args(false) a vector option would also swallow the arguments that follow
  // its first value.
  cli.add_option("--pick", picks, "Pointer position X,Y for one frame (repeatable, in order)")
      ->check(Numbers(2, "X,Y"))
      ->allow_extra_args(false);
  auto* probeOpt = cli.add_option("--probe", probe, "Print the console probe's line for the point X,Y,Z and end")
                       ->check(Numbers(3, "X,Y,Z"));
  auto* pointsOpt = cli.add_option("--points", result.pointsPath, "The probe's reference points: one 'x y z' a line")
                        ->check(CLI::ExistingFile);
  // Needing each other makes either option alone a mistake.
  probeOpt->needs(pointsOpt);
  pointsOpt->needs(probeOpt);
  cli.add_option("--screen", screen, "Window or screen size WIDTHxHEIGHT (default 1280x800)")
      ->check(CLI::Validator(
          [](std::string& text) {
            int w = 0, h = 0;
            return engine::ParseScreenSize(text, w, h) ? std::string() : "'" + text + "' is not WIDTHxHEIGHT";
          },
          "WIDTHxHEIGHT"));
  auto* secondsOpt =
      cli.add_option("--seconds", seconds, "Close the window after S seconds")->check(engine::ProgramOptions::Above(0));
  auto* framesOpt =
      cli.add_option("--frames", frames, "Close the window after N frames")->check(engine::ProgramOptions::Above(0));
  secondsOpt->excludes(framesOpt);
  auto* shotOpt = cli.add_option("--screenshot", shot, "Write a PNG of the window at the --at time");
  auto* atOpt =
      cli.add_option("--at", shotAt, "Seconds of the --screenshot")->check(engine::ProgramOptions::AtLeast(0));
  shotOpt->needs(atOpt);
  atOpt->needs(shotOpt);
  probeOpt->excludes("--pick");

  // Headless mode accepts either of two options, which needs() alone cannot express.
  const auto validate = [&] {
    if (o.headless && picks.empty() && probe.empty())
      throw CLI::ValidationError("--headless", "needs --pick X,Y (one a frame) or --probe X,Y,Z --points FILE");
  };
  if (const auto exitCode = engine::ProgramOptions::Parse(cli, argc, argv, validate)) {
    result.exit = true;
    result.exitCode = *exitCode;
    return result;
  }

  for (const std::string& p : picks) {
    float v[2];
    ParseNumbers(p, 2, v);
    result.picks.push_back({v[0], v[1]});
  }
  if (!probe.empty()) {
    float v[3];
    ParseNumbers(probe, 3, v);
    result.probe = engine::Vector3{v[0], v[1], v[2]};
  }
  if (!screen.empty()) engine::ParseScreenSize(screen, o.screenWidth, o.screenHeight);
  // Tests whether the option was given, so otherwise the default in LaunchOptions stays.
  if (*secondsOpt) o.seconds = seconds;
  if (*framesOpt) o.frames = frames;
  if (!shot.empty()) o.screenshots.push_back({shot, shotAt});
  return result;
}

}  // namespace meshtool
