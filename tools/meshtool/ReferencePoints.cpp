/*
 * Reads the file line by line into points, with ParseLine deciding whether a line holds exactly
 * three numbers. The first bad line ends the read.
 */
#include "tools/meshtool/ReferencePoints.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

namespace meshtool {

namespace {
// p may be partly written when this returns false, so it is used only on success.
bool ParseLine(std::string_view line, engine::Vector3& p) {
  int n = 0;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i == line.size()) break;
    if (n == 3) return false;
    const char* end = line.data() + line.size();
    const auto r = std::from_chars(line.data() + i, end, p[n]);
    // from_chars also accepts "inf" and "nan", hence the finite test.
    if (r.ec != std::errc() || !std::isfinite(p[n])) return false;
    i = static_cast<std::size_t>(r.ptr - line.data());
    // A number must end at a blank or the line's end, so "1.5x" is rejected instead of read as
    // 1.5.
    if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') return false;
    ++n;
  }
  return n == 3;
}
}  // namespace

bool ReadReferencePoints(const std::filesystem::path& path, std::vector<engine::Vector3>& points, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read '" + path.string() + "'";
    return false;
  }
  // Cleared only once the file is open. After a bad line, points keeps the entries read before it.
  points.clear();
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    engine::Vector3 p;
    if (!ParseLine(line, p)) {
      if (error)
        *error =
            path.string() + " line " + std::to_string(number) + ": '" + line + "' is not three finite numbers 'x y z'";
      return false;
    }
    points.push_back(p);
  }
  return true;
}

}  // namespace meshtool
