/*
 * Turns argv into launch options in three stages: each flag is bound to a variable with its own
 * check, one parse fills them all and applies the rules that span several flags, and the values
 * held in locals are then copied over. Fields that need no reshaping are bound directly and
 * written during the parse. The rest wait in locals, because the engine must be able to tell an
 * absent flag from one given a zero. An early exit skips the copying, so the options are complete
 * only when `exit` is false.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "platform/engine/ProgramOptions.h"

#include "gameplay/AutoplayBot.h"

namespace app {

namespace {
bool IsWebAddress(const std::string& url) {
  for (const char* scheme : {"http://", "https://"})
    if (url.rfind(scheme, 0) == 0 && url.size() > std::string(scheme).size()) return true;
  return false;
}

// A CLI11 check returns an empty string to accept the value; any other text is the error shown to
// the user.
std::string CheckWebAddress(const std::string& url) {
  return IsWebAddress(url) ? std::string() : "'" + url + "' is not an http:// or https:// address";
}

// The parsed width and height are thrown away here; the text is parsed again once the whole
// command line is accepted.
std::string CheckScreenSize(const std::string& text) {
  int w = 0, h = 0;
  return engine::ParseScreenSize(text, w, h) ? std::string() : "'" + text + "' is not " + engine::ScreenSizeRule();
}

// "nan" and "inf" pass CLI11's number checks, and a run that lasts "nan" seconds never ends.
std::string CheckNotEmpty(const std::string& text) { return text.empty() ? "an empty folder name" : std::string(); }

// Printed as it stands, line breaks included. The verbs, folders and exit codes are implemented
// elsewhere, so a change there needs one here too.
constexpr const char* kHelpFooter = R"(
Script (--script FILE): one "<seconds> <verb> [argument]" a line, in unscaled game seconds; blank
lines and lines starting with # are skipped. Verbs:
  press            the pointer goes down at the screen centre
  release          the pointer goes up at the screen centre
  pointer down|up|move X,Y   the same at X,Y (pixels from the bottom left)
  back             the back key (Escape)
  click NAME       clicks the active button or toggle of that object name
  resize WxH       changes the screen size
  answer "TEXT"    presses that button on the oldest open native dialogue
  closead          closes the test ad on screen (skips a rewarded video before its end)

Files: saves go to --data-dir, else $XDG_DATA_HOME/suds (~/.local/share/suds). The shipped data is
found in <program's folder>/../share/suds, <program's folder>/share/suds, then $XDG_DATA_DIRS/suds;
$SUDS_RESOURCES names another folder of settings records.
A recording (--record FILE) is a script with the run's seed, screen, time steps and expected trace
lines; --replay FILE plays it again.
Exit codes: 0 ended, 1 could not start or stopped on an error, 2 a mistake on the command line, in
the script or in the recording, 3 a replay that no longer matches its recording, 130 interrupted. See suds(6).)";
}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine result;
  // CLI11 keeps references to these fields and writes them while parsing, so `result` must stay in
  // place until the parse is over.
  engine::LaunchOptions& o = result.options;
  CLI::App cli{"Suds: wash the dishes on the conveyor. Without --headless it opens a window."};
  engine::ProgramOptions::SetUp(cli, "suds");
  cli.footer(kHelpFooter);

  // These starting values never reach the options: each is copied only if its flag was given.
  double seconds = 0;
  std::int64_t frames = 0;
  std::uint32_t seed = 0;
  std::string screen;
  std::vector<std::string> shots;
  std::vector<double> shotTimes;

  cli.add_flag("--headless", o.headless, "Run without a window, at a fixed time step, as fast as possible");
  cli.add_option("--fps", o.fps, "Frames per second of the fixed step (default 60)")->check(CLI::Range(1, 1000));
  auto* secondsOpt =
      cli.add_option("--seconds", seconds, "End after S seconds of game time")->check(engine::ProgramOptions::Above(0));
  auto* framesOpt = cli.add_option("--frames", frames, "End after N frames")->check(engine::ProgramOptions::Above(0));
  // CLI11 applies the exclusion both ways, so the order of the two flags does not matter.
  secondsOpt->excludes(framesOpt);
  auto* seedOpt = cli.add_option("--seed", seed, "Random seed: the same seed replays the same run");
  // An empty name would look like an absent flag to main, which would then use the default folder
  // without a word.
  cli.add_option("--data-dir", o.dataDir, "Folder for saved files (default $XDG_DATA_HOME/suds)")->check(CheckNotEmpty);
  auto* scriptOpt = cli.add_option("--script", o.scriptPath,
                                   "Timed inputs, one a line: '<seconds> press|release|pointer down|up|move X,Y|click "
                                   "NAME|back|resize WxH|answer \"TEXT\"'")
                        ->check(CLI::ExistingFile);
  cli.add_option("--trace", o.tracePath, "Write one JSON line per output a player or server would see");
  auto* recordOpt = cli.add_option("--record", o.recordPath,
                                   "Write everything the run needs to be played again exactly (window or headless)");
  auto* replayOpt = cli.add_option("--replay", o.replayPath,
                                   "Play a --record file again with its recorded steps; exit code 3 where it differs")
                        ->check(CLI::ExistingFile);
  auto* screenOpt = cli.add_option("--screen", screen, "Window or screen size WIDTHxHEIGHT (default 720x1280)")
                        ->check(CheckScreenSize);
  cli.add_option("--server", o.serverUrl, "Product server base address")->check(CheckWebAddress);
  cli.add_option("--consent-url", o.consentUrl, "Consent-configuration endpoint address")->check(CheckWebAddress);
  std::string policy;
  // The value is optional: a bare --autoplay leaves `policy` empty, which the check lets through.
  auto* autoplayOpt =
      cli.add_option("--autoplay", policy,
                     "A bot plays, by POLICY: skilled (default: holds over plates, lifts before obstacles), hold "
                     "(never lifts), tap (brief presses, heedless of walls), late (reacts 0.25 s late) or late:SECONDS "
                     "(reacts that many seconds late, 0 to 2)")
          ->expected(0, 1)
          ->check(CLI::Validator(
              [](std::string& v) {
                return v.empty() || gameplay::AutoplayBot::ParsePolicy(v)
                           ? std::string()
                           : "unknown policy '" + v + "' (skilled, hold, tap, late or late:SECONDS)";
              },
              "POLICY"));
  cli.add_option("--screenshot", shots, "Write a PNG of the window at the paired --at time (repeatable)");
  cli.add_option("--at", shotTimes, "Game seconds of the matching --screenshot")
      ->check(engine::ProgramOptions::AtLeast(0));
  cli.add_flag("--show-fps", o.showFps, "Show the frame time in the window");
  // Kept outside the launch options because main prints the summary itself, after the backend's
  // run returns.
  cli.add_flag("--summary", result.summary,
               "At the end, print the levels played, their cleanliness, the coins and the trace's path");

  // These rules compare several flags, so they mean something only once all values are in. A
  // dereferenced option tests true when its flag was given, whatever its value.
  const auto validate = [&] {
    // A replay's seed, screen, inputs and length are the recording's.
    for (const auto* clash : {seedOpt, screenOpt, scriptOpt, autoplayOpt})
      if (*replayOpt && *clash)
        throw CLI::ValidationError(clash->get_name(), "comes from the recording in a --replay run");
    // Compares the spelling only; main's OutputClash resolves links and relative paths before the
    // recording starts.
    if (*recordOpt && *replayOpt && o.recordPath == o.replayPath)
      throw CLI::ValidationError("--record", "would overwrite the recording being replayed");
    // The copying loop below indexes both lists by the number of files, so unequal lengths must
    // not get past here.
    if (shots.size() != shotTimes.size())
      throw CLI::ValidationError("--screenshot/--at", "each --screenshot FILE needs one --at SECONDS (got " +
                                                          std::to_string(shots.size()) + " and " +
                                                          std::to_string(shotTimes.size()) + ")");
  };
  // An empty result means carry on; a code, 0 included, means stop.
  if (const auto exitCode = engine::ProgramOptions::Parse(cli, argc, argv, validate)) {
    result.exit = true;
    result.exitCode = *exitCode;
    return result;
  }

  if (*autoplayOpt) {
    o.autoplay = true;
    // A bare --autoplay keeps the default policy already in the options.
    if (!policy.empty()) o.autoplayPolicy = policy;
  }
  if (*secondsOpt) o.seconds = seconds;
  if (*framesOpt) o.frames = frames;
  // Tests the flag, not the number: --seed 0 is a real seed, while no flag leaves the field unset
  // and main draws a random one.
  if (*seedOpt) o.seed = seed;
  // The result can be ignored, since CheckScreenSize has already accepted this text. Without the
  // flag the default size stays.
  if (!screen.empty()) engine::ParseScreenSize(screen, o.screenWidth, o.screenHeight);
  // Pairs go by position: --screenshot a.png --screenshot b.png --at 1 --at 2.5 takes a.png at 1 s
  // and b.png at 2.5 s.
  for (std::size_t i = 0; i < shots.size(); ++i) o.screenshots.push_back({shots[i], shotTimes[i]});
  return result;
}

}  // namespace app
