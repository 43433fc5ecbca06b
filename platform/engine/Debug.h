#pragma once
// The platform log: lines at information, warning and error level. Every line goes to each
// registered sink (stderr by default, the trace, a test's LogCapture) as one line of printable
// text: control characters are written as escapes (\n, \x1b, ...) so that no text, whatever it
// came from, can break a line or drive a terminal, and a line is cut at kMaxLineLength.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

namespace Debug {
inline constexpr std::size_t kMaxLineLength = 1000;
// The longest part of a text from outside (a server's answer, a file) that goes into a log line.
inline constexpr std::size_t kMaxOutsideText = 300;

// text with its control characters escaped and cut after max characters, saying how many more
// there were: how a log line quotes what it did not write itself.
std::string Printable(std::string_view text, std::size_t max = kMaxOutsideText);

void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void Write(LogLevel level, std::string_view text);

void AddSink(LogSink* sink);
void RemoveSink(LogSink* sink);
// Echo of log lines on stderr (on by default; tests and benchmarks turn it off).
void SetEcho(bool on);
}  // namespace Debug

// Collects every log line while it lives (tests).
class LogCapture final : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture() { Debug::AddSink(this); }
  ~LogCapture() override { Debug::RemoveSink(this); }
  void Write(LogLevel level, std::string_view text) override { lines.push_back({level, std::string(text)}); }
  bool Contains(std::string_view fragment) const {
    for (const auto& l : lines)
      if (l.text.find(fragment) != std::string::npos) return true;
    return false;
  }
  int Count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines) n += l.level == level;
    return n;
  }
  std::vector<Line> lines;
};

}  // namespace engine
