/*
 * Three independent, stateless byte-wise helpers; the trimming one returns a view into its input
 * instead of a copy.
 */
#include "platform/engine/TextUtil.h"

#include "platform/engine/Check.h"

namespace engine {

namespace {
constexpr std::string_view kBlanks = " \t\r\n\f\v";

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
}  // namespace

std::string PercentEncode(std::string_view text, std::string_view keep) {
  Require(keep.find('%') == std::string_view::npos, "PercentEncode: '%' cannot be kept, it starts an escape");
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const unsigned char c : text) {
    if (IsUnreserved(c) || keep.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high four bits pick the first digit and the low four the second: '/' is 0x2F, giving 2
      // and 15, so "%2F". The loop's unsigned char keeps bytes from 0x80 up from becoming negative
      // indexes.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view TrimSpace(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  // All-blank text ends here, so the search for the last non-blank below always finds one.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace engine
