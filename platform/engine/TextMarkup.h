#pragma once
// Colour markup in UI texts: "I accept <color=#000080ff>Wendrake's</color> Privacy Policy."
// draws the marked words in that colour. Tags take #RRGGBB or #RRGGBBAA (hex, either case) and
// may nest; a tag that is not well formed, or a closing tag with nothing open, is ordinary text.
// An opening tag never closed colours the rest of the text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace engine {

struct TextRun {
  std::string text;
  std::optional<Color> color;  // none: the label's own colour
  bool operator==(const TextRun&) const = default;
};

// The text cut into runs of one colour each (adjacent runs differ in colour); "" gives none.
std::vector<TextRun> ParseColorMarkup(std::string_view text);
// True when the text holds at least one well-formed colour tag.
bool HasColorMarkup(std::string_view text);
// The text without its tags: what the player reads.
std::string StripColorMarkup(std::string_view text);

}  // namespace engine
