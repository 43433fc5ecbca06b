#pragma once
// Small text helpers that every side needs the same way: the one percent-encoder, ASCII lower
// case and white-space trimming. Bytes are bytes: nothing here depends on the locale.

#include <string>
#include <string_view>

namespace engine {

// Percent-encodes every byte outside the URL's unreserved set (A-Z a-z 0-9 - . _ ~) and `keep`,
// as %XX in upper case; UTF-8 is encoded byte by byte. `keep` must not hold '%'.
std::string PercentEncode(std::string_view text, std::string_view keep = {});

// A-Z to a-z; every other byte (UTF-8 included) as it is.
std::string ToLowerAscii(std::string_view text);

// `text` without leading and trailing blanks (space, tab, CR, LF, form feed, vertical tab).
std::string_view TrimSpace(std::string_view text);

}  // namespace engine
