/*
 * Splits a file's text into lines, parses each one as JSON and hands the objects to a callback,
 * one at a time, together with their place. The whole text is in memory first, and the lines are
 * views into it. The field getters work on such an object and place: they check that the field is
 * there and has the right type, and otherwise throw through the place, so a bad field is reported
 * in the same form as a bad line.
 */
#include "tools/report/JsonLines.h"

#include <limits>
#include <string_view>

#include "platform/engine/Files.h"

namespace report {

namespace {

// Inputs are whole days of play at most; a bigger file is a mistake.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

// The parser stopped because the text ran out, not at a wrong character: the start of an
// object whose write was cut off.
bool IsTorn(std::string_view text, const nlohmann::json::parse_error& e) {
  // For a text of n bytes the parser reports the end of input as byte n + 1. The 6 bytes {"a":1
  // fail at byte 7 and are torn, while {"a" 1} fails at byte 6, inside its 7 bytes, and is an
  // error.
  return !text.empty() && text.front() == '{' && e.byte > text.size();
}

}  // namespace

JsonLinesResult ReadJsonLines(const std::string& path,
                              const std::function<void(const nlohmann::json&, const LinePlace&)>& each) {
  const engine::Files::ReadResult file = engine::Files::Read(path, kMaxFileBytes);
  if (!file.ok()) throw InputError(path + ": cannot read: " + file.error);
  JsonLinesResult result;
  LinePlace at{&path, 0};
  std::string_view rest = file.text;
  while (!rest.empty()) {
    // Without a final newline find gives npos: substr then takes all that is left, and rest
    // becomes empty, which ends the loop.
    const std::size_t end = rest.find('\n');
    std::string_view text = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    // Counted before any line is skipped, so blank and torn lines keep the numbers in step with
    // the file.
    ++at.line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.find_first_not_of(" \t") == std::string_view::npos) continue;
    nlohmann::json line;
    try {
      line = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
      if (IsTorn(text, e)) {
        ++result.tornLines;
        continue;
      }
      at.Fail("not a JSON line (" + std::string(e.what()) + ")");
    } catch (const nlohmann::json::exception& e) {
      at.Fail("not a JSON line (" + std::string(e.what()) + ")");  // a number out of range, say
    }
    if (!line.is_object()) at.Fail("not a JSON object");
    ++result.lines;
    each(line, at);
  }
  return result;
}

namespace {

const nlohmann::json& Field(const nlohmann::json& line, const char* name, const LinePlace& at) {
  const auto it = line.find(name);
  if (it == line.end()) at.Fail(std::string("no \"") + name + "\"");
  return *it;
}

[[noreturn]] void WrongType(const char* name, const char* type, const LinePlace& at) {
  at.Fail(std::string("\"") + name + "\" is not " + type);
}

}  // namespace

const std::string& StringField(const nlohmann::json& line, const char* name, const LinePlace& at) {
  const nlohmann::json& value = Field(line, name, at);
  if (!value.is_string()) WrongType(name, "a string", at);
  // The reference points into line, so it holds only while line lives unchanged.
  return value.get_ref<const std::string&>();
}

double NumberField(const nlohmann::json& line, const char* name, const LinePlace& at) {
  const nlohmann::json& value = Field(line, name, at);
  if (!value.is_number()) WrongType(name, "a number", at);
  return value.get<double>();
}

long long IntegerField(const nlohmann::json& line, const char* name, const LinePlace& at) {
  const nlohmann::json& value = Field(line, name, at);
  if (!value.is_number_integer()) WrongType(name, "an integer", at);
  // The parser stores non-negative integers as unsigned, so one above the signed maximum would
  // turn negative in the conversion below.
  if (value.is_number_unsigned() && value.get<unsigned long long>() > std::numeric_limits<long long>::max())
    at.Fail(std::string("\"") + name + "\" is out of range");
  return value.get<long long>();
}

bool BoolField(const nlohmann::json& line, const char* name, const LinePlace& at) {
  const nlohmann::json& value = Field(line, name, at);
  if (!value.is_boolean()) WrongType(name, "true or false", at);
  return value.get<bool>();
}

}  // namespace report
