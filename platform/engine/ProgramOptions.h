#pragma once
// What the game and the studio's tools share on their command lines: --version, the program's
// name and exit code 2 on a mistake, and number checks whose messages read as people write
// numbers (CLI11's own print the double's whole range). Header-only: the engine itself does not
// parse command lines, each program does, with CLI11.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace engine::ProgramOptions {

// Names the program in its messages and gives it --version ("<program> <version>").
inline void SetUp(CLI::App& app, const std::string& program) {
  app.name(program);
  app.set_version_flag("--version", program + " " + SUDS_VERSION);
}

namespace detail {
inline std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}
// A finite number for which fits(number) holds; `what` says which in the message.
template <class Fits> CLI::Validator Number(const std::string& what, const std::string& shape, Fits fits) {
  return CLI::Validator(
      [fits, what](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !std::isfinite(v)) return "'" + text + "' is not a finite number";
        return fits(v) ? std::string() : "'" + text + "' is not " + what;
      },
      shape);
}
}  // namespace detail

// A finite number above `low`: "--seconds: '-1' is not above 0".
inline CLI::Validator Above(double low) {
  return detail::Number("above " + detail::Shown(low), "NUMBER>" + detail::Shown(low),
                        [low](double v) { return v > low; });
}
// A finite number of `low` or more: "--at: '-2' is not 0 or more".
inline CLI::Validator AtLeast(double low) {
  return detail::Number(detail::Shown(low) + " or more", "NUMBER>=" + detail::Shown(low),
                        [low](double v) { return v >= low; });
}

// Parses the arguments, then runs `validate` (which may throw CLI::ValidationError for what
// depends on several options). Returns nullopt when the program goes on, else its exit code: 0
// after --help or --version (printed), 2 after a mistake, printed as "<program>: <what>" with a
// pointer to --help.
template <class Validate>
std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv, Validate validate) {
  try {
    app.parse(argc, argv);
    validate();
  } catch (const CLI::Success& e) {  // --help, --version
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s\nRun '%s --help' for the list of options.\n", app.get_name().c_str(), e.what(),
                 app.get_name().c_str());
    return 2;
  }
  return std::nullopt;
}
inline std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv) {
  return Parse(app, argc, argv, [] {});
}

}  // namespace engine::ProgramOptions
