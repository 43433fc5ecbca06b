/*
 * Sends each log line to stderr while echo is on, to the trace while one is open, and then to the
 * sinks in the order they were added. Sinks are held as plain pointers, so one must be removed
 * before it is destroyed.
 */
#include "platform/engine/Debug.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Trace.h"

namespace engine {

namespace {
// Built on first use, so a sink added during another file's static initialisation finds a ready
// list.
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
void Write(LogLevel level, std::string_view text) {
  if (g_echo) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // The length is passed because a string_view need not end in a null character.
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
void RemoveSink(LogSink* sink) { std::erase(Sinks(), sink); }
void SetEcho(bool on) { g_echo = on; }
}  // namespace Debug

}  // namespace engine
