// The request log's lines: valid UTF-8 and bounded whatever a client sent.
#include "tools/productserver/RequestLog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using productserver::LoggedText;

// Checks that arbitrary bytes from a client become log text that JSON can carry, and that a whole
// line stays small. LoggedText keeps valid UTF-8, writes each other byte as four characters and
// cuts long texts; LogLine uses the same limits on the form and masks the signature.
TEST(RequestLog, KeepsValidUtf8AndEscapesEveryOtherByte) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"/tsk/fetchproject.php", "/tsk/fetchproject.php"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\xbd", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\xbd"},
      {"\xff", "\\xff"},
      {"a\x80z", "a\\x80z"},                         // a lone continuation byte
      {"\xc0\x80", "\\xc0\\x80"},                    // an overlong NUL
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xe2\x82", "\\xe2\\x82"},                    // cut short
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoggedText(c.in), c.out) << c.in;
    // By default the JSON library throws on invalid UTF-8 when it dumps, which makes this a second
    // check, independent of the table.
    EXPECT_NO_THROW(nlohmann::json(LoggedText(c.in)).dump()) << c.in;
  }
}

TEST(RequestLog, KeepsABoundedPrefixOfEachTextAndOfTheForm) {
  const std::string longText(1 << 20, 'x');
  EXPECT_EQ(LoggedText(longText), std::string(productserver::kMaxLoggedBytes, 'x') + "...(" +
                                      std::to_string(longText.size() - productserver::kMaxLoggedBytes) +
                                      " more bytes)");
  // A cut inside a character escapes its first bytes rather than keeping half of it.
  const std::string cutInside = std::string(productserver::kMaxLoggedBytes - 1, 'x') + "\xe2\x82\xac";
  // Only the first of the character's three bytes fits below the limit, and it takes four
  // characters once escaped.
  EXPECT_EQ(LoggedText(cutInside).substr(productserver::kMaxLoggedBytes - 1, 4), "\\xe2");

  productserver::Form form;
  for (int i = 0; i < 1000; ++i) form.emplace_back("f" + std::to_string(i), longText);
  // Put first so that it is among the fields kept and its mask can be seen.
  form.emplace(form.begin(), "Signature", "secret");
  const std::string line = productserver::LogLine({"POST", longText, &form, 413, ""});
  EXPECT_LT(line.size(), 32u << 10);
  const auto j = nlohmann::json::parse(line);
  EXPECT_EQ(j["fields"]["Signature"], "***");
  // The extra entry is "...", which counts the fields left out of the 1,001.
  EXPECT_EQ(j["fields"].size(), productserver::kMaxLoggedFields + 1);
  EXPECT_EQ(j["fields"]["..."], std::to_string(form.size() - productserver::kMaxLoggedFields) + " more fields");
  EXPECT_EQ(j["status"], 413);
}

}  // namespace
