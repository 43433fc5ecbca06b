#include "platform/engine/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Input.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/UiSystem.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
std::map<std::string, ScriptVerb, std::less<>>& Verbs() {
  static std::map<std::string, ScriptVerb, std::less<>> verbs;
  return verbs;
}

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Script text quoted in a message, cut short: an error never echoes a huge line back.
std::string Shown(std::string_view text) {
  constexpr std::size_t kShown = 60;
  return "'" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "...'" : "'");
}

std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  const auto end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : Trim(rest.substr(end));
  return word;
}

void RequireNoArgument(std::string_view verb, std::string_view argument) {
  if (!argument.empty())
    throw std::invalid_argument(std::string(verb) + " takes no argument, got " + Shown(argument));
}

// A name is one word, or a quoted text when it holds spaces ("Main Camera").
std::string ParseName(std::string_view verb, std::string_view argument) {
  if (!argument.empty() && argument.front() == '"') {
    std::string name = Script::ParseQuoted(argument);
    if (!name.empty()) return name;
  } else if (!argument.empty() && argument.find_first_of(" \t") == std::string_view::npos) {
    return std::string(argument);
  }
  throw std::invalid_argument(std::string(verb) + " takes an object name (quoted when it holds spaces), got " +
                              Shown(argument));
}

Vector2 ScreenCentre() { return {Screen::width() * 0.5f, Screen::height() * 0.5f}; }

std::function<void()> Pointer(bool down) {
  return [down] {
    const Vector2 at = ScreenCentre();
    Input::SetPointerState(at, down);
    Input::Push({down ? PointerEvent::Type::Down : PointerEvent::Type::Up, at});
  };
}
}  // namespace

namespace Script {

void RegisterVerb(std::string name, ScriptVerb verb) { Verbs()[std::move(name)] = std::move(verb); }

bool HasVerb(std::string_view name) { return Verbs().count(name) > 0; }

void RegisterBuiltInVerbs() {
  RegisterVerb("press", [](std::string_view argument) {
    RequireNoArgument("press", argument);
    return Pointer(true);
  });
  RegisterVerb("release", [](std::string_view argument) {
    RequireNoArgument("release", argument);
    return Pointer(false);
  });
  RegisterVerb("click", [](std::string_view argument) -> std::function<void()> {
    std::string name = ParseName("click", argument);
    return [name] { World::Current().ui().Click(name); };
  });
  RegisterVerb("resize", [](std::string_view argument) -> std::function<void()> {
    int w = 0, h = 0;
    if (!ParseScreenSize(argument, w, h))
      throw std::invalid_argument("resize takes " + ScreenSizeRule() + ", got " + Shown(argument));
    return [w, h] { Screen::SetSize(w, h); };
  });
}

std::string ParseQuoted(std::string_view argument) {
  argument = Trim(argument);
  if (argument.size() < 2 || argument.front() != '"' || argument.back() != '"')
    throw std::invalid_argument("expected a double-quoted text, got " + Shown(argument));
  std::string out;
  for (std::size_t i = 1; i + 1 < argument.size(); ++i) {
    char c = argument[i];
    if (c == '\\') {
      if (i + 2 >= argument.size()) throw std::invalid_argument("a backslash ends the quoted text");
      c = argument[++i];
      if (c != '"' && c != '\\') throw std::invalid_argument(std::string("unknown escape \\") + c);
    } else if (c == '"') {
      throw std::invalid_argument("a quote inside the text must be written \\\"");
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace Script

ScriptPlayer ScriptPlayer::Parse(std::string_view text, const std::string& fileName) {
  ScriptPlayer player;
  int lineNumber = 0;
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    const auto fail = [&](const std::string& why) {
      throw ScriptError(fileName + ":" + std::to_string(lineNumber) + ": " + why);
    };
    if (line.size() > kMaxLineBytes)
      fail("the line is " + std::to_string(line.size()) + " bytes long, more than " + std::to_string(kMaxLineBytes));
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest = line;
    const std::string_view time = NextWord(rest);
    double at = 0;
    const auto [ptr, ec] = std::from_chars(time.data(), time.data() + time.size(), at);
    if (ec != std::errc() || ptr != time.data() + time.size() || !std::isfinite(at) || at < 0)
      fail(Shown(time) + " is not a time in seconds (a number, 0 or more)");
    const std::string_view verb = NextWord(rest);
    if (verb.empty()) fail("a verb must follow the time");
    auto it = Verbs().find(verb);
    if (it == Verbs().end()) {
      std::string known;
      for (const auto& [name, v] : Verbs()) known += (known.empty() ? "" : ", ") + name;
      fail("unknown verb " + Shown(verb) + " (known: " + known + ")");
    }
    ScriptCommand command;
    command.at = at;
    command.verb = verb;
    command.argument = rest;
    command.line = lineNumber;
    try {
      command.action = it->second(rest);
    } catch (const std::exception& e) {
      fail(e.what());
    }
    player.commands_.push_back(std::move(command));
  }
  std::stable_sort(player.commands_.begin(), player.commands_.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
  return player;
}

ScriptPlayer ScriptPlayer::Load(const std::filesystem::path& path) {
  Files::ReadResult read = Files::Read(path, kMaxBytes);
  if (!read.ok()) throw ScriptError(path.string() + ": cannot read the script file (" + read.error + ")");
  return Parse(read.text, path.string());
}

void ScriptPlayer::DeliverDue(const World& world) {
  // Same tolerance as the run's end: a sum of fixed steps lands a hair below the exact time.
  const double now = world.unscaledTime() + 1e-6;
  while (next_ < commands_.size() && commands_[next_].at <= now) {
    const ScriptCommand& c = commands_[next_++];
    if (c.action) World::Guard(c.action, "script command");
  }
}

}  // namespace engine
