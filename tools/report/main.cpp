// suds-report: reads the analytics files of the game's data folders and traces of its runs, and
// writes one self-contained HTML page with the level funnel, cleanliness and time per level,
// the ads per placement and the bot policies' win rates.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <regex>

#include "platform/engine/Files.h"
#include "platform/engine/ProgramOptions.h"
#include "tools/report/JsonLines.h"
#include "tools/report/ReportPage.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "suds-report: %s\n", message.c_str());
  return 2;
}

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M UTC", &tm);
  return buffer;
}

// "NAME=PATH" names a run (a bot policy such as skilled); an argument that is an existing path
// is taken whole, '=' and all.
report::InputSpec ParseInput(const std::string& argument) {
  static const std::regex kNamed("([A-Za-z0-9_.-]+)=(.+)");
  std::smatch match;
  if (!std::filesystem::exists(argument) && std::regex_match(argument, match, kNamed)) {
    return {match[2].str(), match[1].str()};
  }
  return {argument, ""};
}

// The input file that output names (through any link or other name), or empty.
std::string InputAt(const std::string& output, const report::ReportData& data) {
  struct stat out {};
  if (::stat(output.c_str(), &out) != 0) return {};
  for (const report::InputSummary& input : data.inputs)
    for (const std::string& file : input.files) {
      struct stat in {};
      if (::stat(file.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) return file;
    }
  return {};
}

int Run(int argc, char** argv) {
  CLI::App app{"suds-report: a page of charts from the game's analytics files and traces"};
  engine::ProgramOptions::SetUp(app, "suds-report");
  std::vector<std::string> arguments;
  std::string output = "report.html";
  report::PageOptions page;
  app.add_option("inputs", arguments,
                 "[NAME=]PATH: a data folder of the game (its analytics.jsonl), an analytics file or a "
                 "trace (--trace); NAME labels a bot policy's run, e.g. skilled=build/report/skilled")
      ->required();
  app.add_option("-o,--output", output, "The page to write (default report.html)");
  app.add_option("--title", page.title, "The page's title");
  if (const auto exitCode = engine::ProgramOptions::Parse(app, argc, argv)) return *exitCode;

  std::vector<report::InputSpec> inputs;
  inputs.reserve(arguments.size());
  for (const std::string& argument : arguments) inputs.push_back(ParseInput(argument));
  report::ReportData data;
  try {
    data = report::ReadReport(inputs);
  } catch (const report::InputError& e) {
    return Fail(e.what());
  }
  if (const std::string input = InputAt(output, data); !input.empty())
    return Fail("the output " + output + " is the input " + input + "; write the page elsewhere");
  page.generatedAt = UtcNow();
  std::string error;
  if (!engine::Files::WriteAtomic(output, report::RenderPage(data, page), &error)) {
    return Fail("cannot write " + output + ": " + error);
  }
  std::printf("%s\n", output.c_str());
  return 0;
}

}  // namespace

// Whatever else goes wrong (no memory, say) is reported, not an abort.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "suds-report: %s\n", e.what());
    return 1;
  }
}
