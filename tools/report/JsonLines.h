#pragma once
// Reading a file of JSON lines (the game's analytics file, a trace). A killed run can leave a
// line cut off in the middle of a write: such a line, one that is an unfinished JSON object, is
// skipped and counted. Anything else that is not a JSON object ends the reading with an
// InputError naming the file and the line.
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace report {

struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a line came from, for error messages: "path:line".
struct LinePlace {
  const std::string* path = nullptr;
  std::size_t line = 0;
  std::string Describe() const { return *path + ":" + std::to_string(line); }
  [[noreturn]] void Fail(const std::string& message) const { throw InputError(Describe() + ": " + message); }
};

struct JsonLinesResult {
  std::size_t lines = 0;      // JSON objects read
  std::size_t tornLines = 0;  // unfinished lines skipped
};

// Calls each with every object of the file in order; blank lines are skipped. Throws
// InputError for a file that cannot be read or a line that is neither an object nor torn.
JsonLinesResult ReadJsonLines(const std::string& path,
                              const std::function<void(const nlohmann::json&, const LinePlace&)>& each);

// Typed fields of a line; a missing field or one of another type fails at the line's place.
const std::string& StringField(const nlohmann::json& line, const char* name, const LinePlace& at);
double NumberField(const nlohmann::json& line, const char* name, const LinePlace& at);
long long IntegerField(const nlohmann::json& line, const char* name, const LinePlace& at);
bool BoolField(const nlohmann::json& line, const char* name, const LinePlace& at);

}  // namespace report
