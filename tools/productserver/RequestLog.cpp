/*
 * Turns an answered request into one line of JSON and appends it to a stream shared by the
 * server's workers. LogLine passes the client's texts through LoggedText, which walks them with
 * Utf8Length and escapes the bytes that form no valid sequence. RequestLog::Write finishes the
 * line before it takes the lock, so workers wait for one another only while writing.
 */
#include "tools/productserver/RequestLog.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace productserver {

namespace {

// The length of the valid UTF-8 sequence that starts text[i], or 0 when none does.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xbf;  // the allowed range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) lo = 0xa0;  // no overlong forms
    if (c == 0xed) hi = 0x9f;  // no surrogates
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // The length test comes first, so byte(i + 1) is never read past the end of text.
  if (i + n > text.size() || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string LoggedText(std::string_view text) {
  // The cut may split a character: with 255 ASCII bytes followed by C3 A9, head ends in C3, which
  // is logged as \xc3, and then comes "...(1 more bytes)".
  const std::size_t kept = std::min(text.size(), kMaxLoggedBytes);
  const std::string_view head = text.substr(0, kept);
  std::string out;
  out.reserve(kept + 32);
  for (std::size_t i = 0; i < head.size();) {
    const std::size_t n = Utf8Length(head, i);
    if (n == 0) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(head[i]));
      out += escaped;
      ++i;
    } else {
      out.append(head, i, n);
      i += n;
    }
  }
  if (kept < text.size()) out += "...(" + std::to_string(text.size() - kept) + " more bytes)";
  return out;
}

std::string LogLine(const LoggedRequest& request) {
  // A line feed from the client passes LoggedText unchanged; dump escapes it, which keeps the
  // entry on one line.
  nlohmann::ordered_json line{{"method", LoggedText(request.method)}, {"path", LoggedText(request.path)}};
  if (request.form) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    std::size_t n = 0;
    for (const auto& [name, value] : *request.form) {
      if (++n > kMaxLoggedFields) break;
      // Assigning by name keeps the last value of a repeated field, where Field returns the first.
      fields[LoggedText(name)] = name == "Signature" ? "***" : LoggedText(value);
    }
    if (request.form->size() > kMaxLoggedFields)
      fields["..."] = std::to_string(request.form->size() - kMaxLoggedFields) + " more fields";
    line["fields"] = std::move(fields);
  }
  line["status"] = request.status;
  if (!request.fault.empty()) line["fault"] = LoggedText(request.fault);
  // Every text above is valid UTF-8 already; replacing stays as a last guard against a throw.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void RequestLog::Write(const LoggedRequest& request) {
  const std::string line = LogLine(request);
  std::lock_guard lock(m_);
  out_ << line << std::endl;
}

}  // namespace productserver
