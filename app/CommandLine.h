#pragma once
// The suds command line, read into the engine's launch options.
#include "platform/engine/LaunchOptions.h"

namespace app {

struct CommandLine {
  bool exit = false;     // --help, --version or an error: end with exitCode without running
  int exitCode = 0;      // 2 for any mistake on the command line
  bool summary = false;  // --summary: print what the run played at its end
  engine::LaunchOptions options;
};

// Parses argv. --help and --version print to stdout; a mistake prints a message naming the flag or
// value to stderr and asks for exit code 2.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace app
