#pragma once
// The suds-meshtool command line.
//
//   suds-meshtool [--screen WxH] [--pick X,Y]... [--frames N | --seconds S] [--screenshot FILE --at S]
//   suds-meshtool --headless --pick X,Y [--pick X,Y]... [--screen WxH]
//   suds-meshtool [--headless] --probe X,Y,Z --points FILE
//
// Pointer positions are screen pixels with the origin at the bottom left, as the engine's input
// reports them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/LaunchOptions.h"
#include "platform/engine/MathUtil.h"

namespace meshtool {

struct ToolCommandLine {
  bool exit = false;  // --help or a mistake: end with exitCode without running
  int exitCode = 0;   // 2 for any mistake on the command line
  engine::LaunchOptions options;
  std::vector<engine::Vector2> picks;    // one pointer position a frame, in order
  std::optional<engine::Vector3> probe;  // run the console probe on this point and end
  std::string pointsPath;                // the probe's reference points
};

// Parses argv. --help prints to stdout; a mistake prints a message naming it to stderr.
ToolCommandLine ParseToolCommandLine(int argc, const char* const* argv);

// "X,Y" or "X,Y,Z": exactly `count` finite numbers separated by commas. False otherwise.
bool ParseNumbers(std::string_view text, int count, float* out);

}  // namespace meshtool
