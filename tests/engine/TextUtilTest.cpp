// The one percent-encoder, lower-case and trim that the URL forms, creative paths, server-answer
// checks and script lines share.
#include "platform/engine/TextUtil.h"

#include <gtest/gtest.h>

#include "platform/engine/Check.h"

namespace engine {
namespace {

TEST(TextUtil, PercentEncodeKeepsOnlyTheUnreservedSetAndWhatTheCallerKeeps) {
  struct Case {
    std::string_view text, keep, encoded;
  };
  const Case cases[] = {
      {"AZaz09-._~", "", "AZaz09-._~"},
      {"a b&c=d+e", "", "a%20b%26c%3Dd%2Be"},
      {"100%", "", "100%25"},                         // an existing escape is never passed through
      {"%41", "/", "%2541"},                          // nor one that looks decoded
      {"../../etc/passwd", "/", "../../etc/passwd"},  // dots are unreserved: the caller checks paths
      {"../x", "", "..%2Fx"},
      {"12/my icon&x.png", "/", "12/my%20icon%26x.png"},
      {"caf\xc3\xa9", "", "caf%C3%A9"},  // UTF-8 byte by byte, upper-case hex
      {std::string_view("a\0b", 3), "", "a%00b"},
      {"\xff", "", "%FF"},
      {"", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.text, c.keep), c.encoded) << c.text;
  EXPECT_THROW(PercentEncode("x", "%"), SetupError);
}

TEST(TextUtil, LowerCaseTouchesOnlyAsciiLettersAndTrimOnlyTheEnds) {
  EXPECT_EQ(ToLowerAscii("Login FAILED: Sorry"), "login failed: sorry");
  EXPECT_EQ(ToLowerAscii("\xc3\x89T\xc3\x89"), "\xc3\x89t\xc3\x89");  // É stays as its bytes
  EXPECT_EQ(TrimSpace(" \t\r\n press 0.5 \f\v"), "press 0.5");
  EXPECT_EQ(TrimSpace("a  b"), "a  b");
  EXPECT_EQ(TrimSpace(" \t "), "");
  EXPECT_EQ(TrimSpace(""), "");
}

}  // namespace
}  // namespace engine
