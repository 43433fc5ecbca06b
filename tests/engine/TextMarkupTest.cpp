// Colour markup in UI texts: runs, nesting, and malformed tags kept as text.
#include <gtest/gtest.h>

#include "platform/engine/TextMarkup.h"

using engine::Color;
using engine::TextRun;

TEST(TextMarkup, CutsTextIntoRunsOfOneColour) {
  // Each pair of hex digits is a byte divided by 255, so 80 becomes 128 / 255. With six digits the
  // alpha is 1; an eight-digit tag gives it in its last pair.
  const Color navy{0, 0, 128 / 255.0f, 1};
  const Color red{1, 0, 0, 1};
  const Color halfGreen{0, 1, 0, 128 / 255.0f};
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  // A closing tag returns to the colour that was active before its opening tag, which is why "c"
  // is red again after the nested green. Text outside any valid tag carries no colour at all.
  const Case cases[] = {
      {"", {}},
      {"plain", {{"plain", std::nullopt}}},
      {"I accept <color=#000080ff>Wendrake's</color> Privacy Policy.",
       {{"I accept ", std::nullopt}, {"Wendrake's", navy}, {" Privacy Policy.", std::nullopt}}},
      {"<color=#FF0000>a<color=#00ff0080>b</color>c</color>d",
       {{"a", red}, {"b", halfGreen}, {"c", red}, {"d", std::nullopt}}},
      {"<color=#ff0000>open to the end", {{"open to the end", red}}},
      // Not tags: a closing tag with nothing open, a bad hex digit, a wrong length, no '>'.
      {"a</color>b", {{"a</color>b", std::nullopt}}},
      {"<color=#00008g>x</color>", {{"<color=#00008g>x</color>", std::nullopt}}},
      {"<color=#12345>x", {{"<color=#12345>x", std::nullopt}}},
      {"1 < 2 <color=#ff0000", {{"1 < 2 <color=#ff0000", std::nullopt}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::ParseColorMarkup(c.text), c.runs) << c.text;
    // Must agree with the parser: true exactly when some run has a colour, so malformed tags alone
    // do not count as markup.
    EXPECT_EQ(engine::HasColorMarkup(c.text),
              std::any_of(c.runs.begin(), c.runs.end(), [](const TextRun& r) { return r.color.has_value(); }))
        << c.text;
  }
  EXPECT_EQ(engine::StripColorMarkup("I accept <color=#000080ff>Calvix's</color> Privacy Policy."),
            "I accept Calvix's Privacy Policy.");
}
