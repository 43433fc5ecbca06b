// Prints what from_chars and to_chars make of a table of numbers, one line each. web-test.mjs
// builds it twice, with the desktop's compiler and with emscripten (whose libc++ takes the
// floating-point forms from platform/web/include/charconv), and checks both print the same.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

namespace {
// Gives words rather than the numbers behind std::errc, which are errno values and can differ
// between platforms even when both builds agree.
const char* Code(std::errc e) {
  return e == std::errc{}                      ? "ok"
         : e == std::errc::invalid_argument    ? "invalid"
         : e == std::errc::result_out_of_range ? "range"
                                               : "other";
}
}  // namespace

int main() {
  const char* texts[] = {"1.5",
                         "-0.25e3",
                         "0x10",
                         " 1",
                         "+1",
                         "",
                         "inf",
                         "-INF",
                         "nan",
                         "1e999",
                         "1e-400",
                         "12abc",
                         ".5",
                         "5.",
                         "-",
                         "1e",
                         "1e+",
                         "0.1",
                         "123456789012345678901234567890",
                         "2.2250738585072014e-308"};
  for (const char* text : texts) {
    const std::string s = text;
    // No text in the table spells -7, so a printed -7 shows that from_chars stored nothing, as it
    // must on invalid input.
    double d = -7;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    // The count shows where parsing stopped: "12abc" reads 2 characters as 12, and "1e+" reads 1,
    // since an exponent without digits is left over. 17 significant digits tell any two different
    // finite doubles apart.
    std::printf("from_chars(\"%s\") -> %s, read %d, value %.17g\n", text, Code(ec), static_cast<int>(end - s.data()),
                d);
  }
  const double values[] = {0.1,    1.0 / 3,  1e300, -0.0, 0.0,
                           5e-324, 123456.0, 1e21,  1e-7, std::numeric_limits<double>::max()};
  for (const double v : values) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    double back = 0;
    // to_chars writes no terminating zero, so end alone bounds the text.
    std::from_chars(buffer, end, back);
    // Comparing bits tells -0.0 from 0.0, which == would call equal.
    std::printf("to_chars(%.17g) -> %s, reads back %s\n", v, Code(ec),
                std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(v) ? "exactly" : "differently");
  }
  char tiny[2];
  // The shortest form, "0.1", needs 3 characters, so this fails with value_too_large, which Code
  // prints as "other".
  std::printf("to_chars(0.1) into 2 bytes -> %s\n", Code(std::to_chars(tiny, tiny + 2, 0.1).ec));
}
