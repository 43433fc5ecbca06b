#pragma once
// JSON text from outside the program (files, server answers), parsed with a bound on nesting.
// The parser itself is iterative, but copying, printing and comparing a value recurse once per
// level, so a file of a hundred thousand '[' would overflow the stack long after it was parsed.
// Text nested deeper than the bound is refused before it is parsed.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace engine {

// Far beyond any record the program reads (they nest three or four levels).
inline constexpr int kMaxJsonDepth = 64;

class JsonDepthError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws JsonDepthError when arrays and objects nest deeper than maxDepth in text (brackets
// inside strings do not count).
void RequireJsonDepth(std::string_view text, int maxDepth = kMaxJsonDepth);

// Parses text as JSON: throws JsonDepthError, or nlohmann's parse_error on malformed text.
template <class JsonT = nlohmann::ordered_json> JsonT ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth) {
  RequireJsonDepth(text, maxDepth);
  return JsonT::parse(text);
}

}  // namespace engine
