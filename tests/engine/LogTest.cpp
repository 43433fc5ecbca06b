// The platform log writes one printable line per call, whatever the text holds, and quotes
// outside text escaped and cut.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Debug.h"

using namespace engine;

TEST(Log, QuotesOutsideTextEscapedAndCutOnACharacterBoundary) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string printed;
  };
  const Case cases[] = {
      {"plain words", 300, "plain words"},
      {"two\r\nlines\tand\x1b[31mred\x07", 300, "two\\r\\nlines\\tand\\x1b[31mred\\x07"},
      {"del\x7f and C1 \xc2\x9b"
       "2J",
       300, "del\\x7f and C1 \\u009b2J"},
      {"caf\xc3\xa9 ok", 300, "caf\xc3\xa9 ok"},  // UTF-8 stays as it is
      {"abcdef", 4, "abcd... (2 more bytes)"},
      {"ab\xc3\xa9"
       "cd",
       3, "ab... (4 more bytes)"},  // é is not split
      {std::string(4'000'000, 'k'), 300, std::string(300, 'k') + "... (3999700 more bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Debug::Printable(c.text, c.max), c.printed) << c.text.substr(0, 40);
}

TEST(Log, EveryLineReachesTheSinksPrintableAndBounded) {
  LogCapture log;
  Debug::SetEcho(false);
  Debug::LogError("answer: \x1b]0;title\x07\nforged line" + std::string(5000, 'x'));
  Debug::SetEcho(true);
  ASSERT_EQ(log.lines.size(), 1u);
  const std::string& text = log.lines[0].text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_LT(text.size(), Debug::kMaxLineLength + 40);
  EXPECT_EQ(text.substr(0, 32), "answer: \\x1b]0;title\\x07\\nforged");
}
