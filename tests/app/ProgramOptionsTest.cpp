// The game and the studio's tools answer their command lines alike: --version, the program's
// name and exit code 2 on a mistake, and number ranges said in words.
#include <gtest/gtest.h>

#include "tests/app/RunProgram.h"

namespace {

// Runs the built programs from this folder with a wrong or a simple command line and compares the
// exit code and the text they print. One test puts the same two questions to four programs, the
// other checks the exact wording for numbers out of range.
const std::string kBin = SUDS_BINARY_DIR;

struct ProgramOptions : ::testing::Test {
  std::filesystem::path dir = apptest::MakeTempDir("suds-options");
  ~ProgramOptions() override {
    std::error_code ec;
    // The error_code form does not throw, which matters in a destructor, where an exception would
    // end the test program.
    std::filesystem::remove_all(dir, ec);
  }
};

TEST_F(ProgramOptions, EveryProgramHasVersionAndNamesItselfOnAMistake) {
  for (const std::string program : {"suds", "suds-product-server", "suds-meshtool", "suds-report"}) {
    const apptest::Outcome version = apptest::RunProgram(kBin + "/" + program, {"--version"}, dir);
    EXPECT_EQ(version.exitCode, 0) << program;
    EXPECT_EQ(version.out, program + " " + SUDS_VERSION + "\n");
    const apptest::Outcome bad = apptest::RunProgram(kBin + "/" + program, {"--no-such-flag"}, dir);
    EXPECT_EQ(bad.exitCode, 2) << program;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the name.
    EXPECT_EQ(bad.err.rfind(program + ": ", 0), 0u) << bad.err;
  }
}

TEST_F(ProgramOptions, NumbersOutOfRangeAreSaidInWords) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"suds", {"--headless", "--seconds", "-1"}, "suds: --seconds: '-1' is not above 0\n"},
      {"suds", {"--headless", "--seconds", "inf"}, "suds: --seconds: 'inf' is not a finite number\n"},
      {"suds", {"--headless", "--frames", "0"}, "suds: --frames: '0' is not above 0\n"},
      {"suds-meshtool", {"--screenshot", "x.png", "--at", "-2"}, "suds-meshtool: --at: '-2' is not 0 or more\n"},
  };
  for (const Case& c : cases) {
    const apptest::Outcome o = apptest::RunProgram(kBin + "/" + c.program, c.args, dir);
    EXPECT_EQ(o.exitCode, 2) << c.message;
    // Only the first line is compared, newline included. Without a newline, npos + 1 wraps to 0
    // and the empty text fails the comparison.
    EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1), c.message);
    EXPECT_LT(o.err.size(), 200u) << "no bound printed digit by digit: " << o.err;
  }
}

}  // namespace
