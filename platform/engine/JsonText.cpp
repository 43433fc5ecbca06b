/*
 * Walks the text once, counting open brackets outside strings, and throws at the first one past
 * the bound.
 */
#include "platform/engine/JsonText.h"

#include <string>

namespace engine {

void RequireJsonDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string and expose its
      // brackets.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth)
        throw JsonDepthError("JSON nested deeper than " + std::to_string(maxDepth) + " levels at byte " +
                             std::to_string(i));
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

}  // namespace engine
