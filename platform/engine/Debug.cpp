/*
 * Escapes and shortens each message once, then hands the same line to stderr, an open trace and
 * the registered sinks, in that order. The sink list and echo switch are process-wide and have no
 * lock, so callers must not use them from several threads at once. Sinks are held as bare pointers
 * and must be removed before they are destroyed.
 */
#include "platform/engine/Debug.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Trace.h"

namespace engine {

namespace {
std::vector<LogSink*>& Sinks() {
  static std::vector<LogSink*> sinks;
  return sinks;
}
bool g_echo = true;
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

namespace Debug {
std::string Printable(std::string_view text, std::size_t max) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Cut on a character boundary: a UTF-8 sequence is kept whole or left out.
  std::size_t end = std::min(text.size(), max);
  // text[end] is the first byte left out; while it is a continuation byte the cut lies inside a
  // character. With bytes 61 C3 A9 and max 2, end steps back to 1 and only "a" is kept.
  if (end < text.size())
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  std::string out;
  out.reserve(end + 16);
  for (std::size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < end ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080..U+009F, the C1 controls
      out += "\\u00";
      out += kHex[next >> 4];
      out += kHex[next & 15];
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  // The count is in bytes of the input, and neither this suffix nor the escapes count towards max.
  if (end < text.size()) out += "... (" + std::to_string(text.size() - end) + " more bytes)";
  return out;
}

void Write(LogLevel level, std::string_view raw) {
  // Sinks get a view into this local string, so one that keeps the text must copy it.
  const std::string line = Printable(raw, kMaxLineLength);
  const std::string_view text = line;
  if (g_echo) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  if (Trace::IsOpen()) Trace::Emit("log", {{"level", LogLevelName(level)}, {"text", text}});
  // A sink may remove itself while writing; iterate over a copy of the (short) list.
  const std::vector<LogSink*> sinks = Sinks();
  for (LogSink* s : sinks) s->Write(level, text);
}
void Log(std::string_view text) { Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { Write(LogLevel::Error, text); }
void AddSink(LogSink* sink) { Sinks().push_back(sink); }
// Drops every registration of sink; an unknown one is ignored.
void RemoveSink(LogSink* sink) { std::erase(Sinks(), sink); }
void SetEcho(bool on) { g_echo = on; }
}  // namespace Debug

}  // namespace engine
