/*
 * Turns the text of a timed script into commands and runs them as game time passes. Each line
 * holds a time, a verb and an argument; the verb's registered parser checks the argument at load
 * and returns an action, which DeliverDue runs once unscaled time reaches the line's time. Verbs
 * live in one process-wide table, so they must be registered before a script is parsed. Parsers
 * report a bad argument with a plain exception, and ParseLine adds the file and line to it. The
 * word and error helpers are also exported through script_detail, where the replay reader uses
 * them.
 */
#include "platform/engine/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Input.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/Recording.h"
#include "platform/engine/TextUtil.h"
#include "platform/engine/UiSystem.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
// Built at the first call, so verbs can be registered at any point of start-up. std::less<> allows
// look-ups by string_view without making a string.
std::map<std::string, ScriptVerb, std::less<>>& Verbs() {
  static std::map<std::string, ScriptVerb, std::less<>> verbs;
  return verbs;
}

// Script text quoted in a message, cut short: an error never echoes a huge line back.
std::string Shown(std::string_view text) {
  constexpr std::size_t kShown = 60;
  // A text of 60 characters is shown whole; from 61 on it is cut and ends in "...".
  return "'" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "...'" : "'");
}

// Takes the first word off rest: "2.5 click Play" returns "2.5" and leaves "click Play". Both are
// views into the caller's text, and an empty text gives an empty word.
std::string_view NextWord(std::string_view& rest) {
  rest = TrimSpace(rest);
  const auto end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : TrimSpace(rest.substr(end));
  return word;
}

// Verb parsers throw invalid_argument without a position; ParseLine catches it and adds the file
// and line.
void RequireNoArgument(std::string_view verb, std::string_view argument) {
  if (!argument.empty()) throw std::invalid_argument(std::string(verb) + " takes no argument, got " + Shown(argument));
}

// A name is one word, or a quoted text when it holds spaces ("Main Camera").
std::string ParseName(std::string_view verb, std::string_view argument) {
  if (!argument.empty() && argument.front() == '"') {
    std::string name = Script::ParseQuoted(argument);
    // An empty quoted name falls through to the error below.
    if (!name.empty()) return name;
  } else if (!argument.empty() && argument.find_first_of(" \t") == std::string_view::npos) {
    return std::string(argument);
  }
  throw std::invalid_argument(std::string(verb) + " takes an object name (quoted when it holds spaces), got " +
                              Shown(argument));
}

// "down X,Y", "up X,Y" or "move X,Y": screen pixels from the bottom-left corner; a trailing
// "key" marks a press held by a key.
PointerEvent ParsePointer(std::string_view argument) {
  std::string_view rest = argument;
  const std::string_view type = NextWord(rest);
  PointerEvent event;
  // In "down 10,20 key" rest is "10,20 key" here, and cutting the last word leaves "10,20". The
  // word must go before the numbers are read, as they accept nothing after them.
  if (const auto space = rest.rfind(' '); space != std::string_view::npos && rest.substr(space + 1) == "key") {
    event.key = true;
    rest = rest.substr(0, space);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  }
  if (type == "down")
    event.type = PointerEvent::Type::Down;
  else if (type == "up")
    event.type = PointerEvent::Type::Up;
  else if (type == "move")
    event.type = PointerEvent::Type::Move;
  else
    throw std::invalid_argument("pointer takes down, up or move and X,Y, got " + Shown(argument));
  const auto comma = rest.find(',');
  // The piece must be a number from end to end, so "10, 20" is refused for the space after the
  // comma, and "inf" and "nan" for not being finite.
  const auto number = [&](std::string_view text, float& out) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
  };
  // The missing comma is tested first because the substr calls rely on its position.
  if (comma == std::string_view::npos || !number(rest.substr(0, comma), event.position.x) ||
      !number(rest.substr(comma + 1), event.position.y))
    throw std::invalid_argument("pointer takes X,Y in pixels after " + std::string(type) + ", got " + Shown(rest));
  return event;
}

Vector2 ScreenCentre() { return {Screen::width() * 0.5f, Screen::height() * 0.5f}; }

// The centre is worked out when the action runs, not when the script is read, so a resize earlier
// in the script counts. At 800 by 600 the press lands on 400,300.
std::function<void()> Pointer(bool down) {
  return [down] {
    const Vector2 at = ScreenCentre();
    Input::SetPointerState(at, down);
    Input::Push({down ? PointerEvent::Type::Down : PointerEvent::Type::Up, at});
  };
}
}  // namespace

namespace Script {

// Registering a name again replaces its verb.
void RegisterVerb(std::string name, ScriptVerb verb) { Verbs()[std::move(name)] = std::move(verb); }

bool HasVerb(std::string_view name) { return Verbs().count(name) > 0; }

std::vector<std::string> VerbNames() {
  std::vector<std::string> names;
  for (const auto& [name, verb] : Verbs()) names.push_back(name);
  return names;
}

// Each verb works in two stages: the outer function checks the argument while the script is read,
// and the function it returns acts when the time comes. The returned one must own what it
// captures, because argument is only a view into the script text.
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
  RegisterVerb("pointer", [](std::string_view argument) -> std::function<void()> {
    const PointerEvent event = ParsePointer(argument);
    return [event] {
      // A move keeps the button as it is, so a move between down and up is a drag.
      const bool down =
          event.type == PointerEvent::Type::Move ? Input::GetMouseButton() : event.type == PointerEvent::Type::Down;
      Input::SetPointerState(event.position, down);
      Input::Push(event);
    };
  });
  RegisterVerb("back", [](std::string_view argument) -> std::function<void()> {
    RequireNoArgument("back", argument);
    return [] { World::Current().ui().Back(World::Current()); };
  });
  RegisterVerb("resize", [](std::string_view argument) -> std::function<void()> {
    int w = 0, h = 0;
    if (!ParseScreenSize(argument, w, h))
      throw std::invalid_argument("resize takes " + ScreenSizeRule() + ", got " + Shown(argument));
    return [w, h] { Screen::SetSize(w, h); };
  });
}

std::string ParseQuoted(std::string_view argument) {
  argument = TrimSpace(argument);
  if (argument.size() < 2 || argument.front() != '"' || argument.back() != '"')
    throw std::invalid_argument("expected a double-quoted text, got " + Shown(argument));
  std::string out;
  for (std::size_t i = 1; i + 1 < argument.size(); ++i) {
    char c = argument[i];
    if (c == '\\') {
      // In "abc\" the backslash stands right before the closing quote, which it would otherwise
      // take as its escaped character.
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

namespace script_detail {
// The engine:: prefix is needed: without it this function would call itself.
std::string_view NextWord(std::string_view& rest) { return engine::NextWord(rest); }
std::string Shown(std::string_view text) { return engine::Shown(text); }
void Fail(const std::string& fileName, int lineNumber, const std::string& why) {
  throw ScriptError(fileName + ":" + std::to_string(lineNumber) + ": " + why);
}
}  // namespace script_detail

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {
  // The sort must be stable so that commands with equal times keep their file order. DeliverDue
  // relies on ascending times, as it stops at the first command not yet due.
  std::stable_sort(commands_.begin(), commands_.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
}

ScriptCommand ScriptPlayer::ParseLine(std::string_view line, int lineNumber, const std::string& fileName) {
  // Does not return, since script_detail::Fail throws; the code after each check relies on that.
  const auto fail = [&](const std::string& why) { script_detail::Fail(fileName, lineNumber, why); };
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
    // Runs the verb's parser now, so a bad argument stops the load with its line number instead of
    // showing up in the middle of a run.
    command.action = it->second(rest);
  } catch (const std::exception& e) {
    fail(e.what());
  }
  return command;
}

ScriptPlayer ScriptPlayer::Parse(std::string_view text, const std::string& fileName) {
  std::vector<ScriptCommand> commands;
  // The first bad line throws, so a script is either read completely or not at all.
  ForEachLine(text, fileName, kMaxLineBytes, [&](std::string_view line, int lineNumber) {
    commands.push_back(ParseLine(line, lineNumber, fileName));
  });
  return ScriptPlayer(std::move(commands));
}

ScriptPlayer ScriptPlayer::Load(const std::filesystem::path& path) {
  Files::ReadResult read = Files::Read(path, kMaxBytes);
  if (!read.ok()) throw ScriptError(path.string() + ": cannot read the script file (" + read.error + ")");
  return Parse(read.text, path.string());
}

void ScriptPlayer::DeliverDue(const World& world) {
  // Same tolerance as the run's end: a sum of fixed steps lands a hair below the exact time.
  const double now = world.unscaledTime() + 1e-6;
  // Runs every command that has come due, in order, even several in one frame. Ten steps of 0.1
  // add up to 0.9999999999999999, and thanks to the tolerance a command at 1 still runs then.
  while (next_ < commands_.size() && commands_[next_].at <= now) {
    // next_ moves on before the action runs, so no command is delivered twice.
    const ScriptCommand& c = commands_[next_++];
    if (!c.action) continue;
    // Unrecorded commands, such as the net lines of a replay, run without being noted.
    if (!c.recorded) {
      World::Guard(c.action, "script command");
      continue;
    }
    Recording::Note(c.verb, c.argument);
    // Lasts until the end of this pass of the loop, so it covers the action below and nothing
    // after it.
    Recording::ScriptCommandScope scope;
    World::Guard(c.action, "script command");
  }
}

}  // namespace engine
