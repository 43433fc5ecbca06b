/*
 * Turns textual fault rules into a table keyed by request path and looks faults up in it. AddRule
 * and AddFile only split their input into a path and a fault list; Add validates both and stores
 * the result. The three adding methods write to error without testing it, so it must not be null.
 */
#include "tools/productserver/Faults.h"

#include <charconv>
#include <fstream>

namespace productserver {

namespace {
bool ReadNumber(std::string_view text, long long& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be consumed, so "5x" and an empty argument fail, as do negative numbers.
  return ec == std::errc() && ptr == text.data() + text.size() && out >= 0;
}
}  // namespace

bool Faults::Add(std::string_view path, std::string_view faults, std::string* error) {
  if (path.empty() || path[0] != '/') {
    *error = "a fault rule starts with a path such as /tsk/fetchproject.php";
    return false;
  }
  Fault fault;
  while (!faults.empty()) {
    const std::size_t comma = faults.find(',');
    // For "delay:500,close" the first item splits into name "delay" and argument "500", and the
    // second has no argument. A repeated name overwrites the earlier value.
    const std::string_view item = faults.substr(0, comma);
    const std::size_t colon = item.find(':');
    const std::string_view name = item.substr(0, colon);
    const std::string_view arg = colon == std::string_view::npos ? "" : item.substr(colon + 1);
    long long n = 0;
    if (name == "delay" && ReadNumber(arg, n) && n <= 600000) {
      fault.delayMs = static_cast<int>(n);
    } else if (name == "status" && ReadNumber(arg, n) && n >= 100 && n <= 599) {
      fault.status = static_cast<int>(n);
    } else if (name == "size" && ReadNumber(arg, n) && n <= (1LL << 30)) {
      fault.size = n;
    } else if (name == "garbage" && arg.empty()) {
      fault.garbage = true;
    } else if (name == "close" && arg.empty()) {
      fault.close = true;
    } else if (name == "stall" && arg.empty()) {
      fault.stall = true;
    } else if (name == "hang" && arg.empty()) {
      fault.hang = true;
    } else {
      *error =
          "'" + std::string(item) + "' is no fault (delay:MS, status:CODE, size:BYTES, garbage, close, stall, hang)";
      return false;
    }
    if (comma == std::string_view::npos) break;
    faults.remove_prefix(comma + 1);
  }
  // Reached only when the whole list is valid, so a bad item stores nothing. A second rule for the
  // same path replaces the first instead of merging with it.
  rules_[std::string(path)] = fault;
  return true;
}

bool Faults::AddRule(std::string_view rule, std::string* error) {
  // Splits at the first '=', so a path given this way cannot contain one.
  const std::size_t eq = rule.find('=');
  if (eq == std::string_view::npos) {
    *error = "'" + std::string(rule) + "' is not PATH=FAULTS";
    return false;
  }
  return Add(rule.substr(0, eq), rule.substr(eq + 1), error);
}

bool Faults::AddFile(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::size_t space = line.find_first_of(" \t", start);
    const std::size_t faults = space == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", space);
    std::string why;
    // why stays empty when the line has no fault list, which selects the general message. Rules
    // from lines before a bad one remain in the table.
    if (faults == std::string::npos ||
        !Add(std::string_view(line).substr(start, space - start), std::string_view(line).substr(faults), &why)) {
      *error = path + ":" + std::to_string(number) + ": " + (why.empty() ? "expected 'PATH FAULTS'" : why);
      return false;
    }
  }
  return true;
}

std::optional<Fault> Faults::For(std::string_view path) const {
  // An exact path wins over a directory rule.
  if (const auto it = rules_.find(path); it != rules_.end()) return it->second;
  // A rule ending in '/' covers everything below it: "/tsk/" matches "/tsk/fetchproject.php",
  // while "/tsk" matches just itself. If several match, the first in the table's order is used.
  for (const auto& [rule, fault] : rules_)
    if (!rule.empty() && rule.back() == '/' && path.substr(0, rule.size()) == rule) return fault;
  return std::nullopt;
}

}  // namespace productserver
