#pragma once
// Scripted input (--script FILE): one timed command a line, "<seconds> <verb> [argument]", in
// unscaled game seconds. Blank lines and lines starting with '#' are skipped. The verbs form an
// open table: the engine registers press, release and resize; other modules add theirs (a click
// on a named widget, an answer to a native dialogue) before the script is read.
//
//   0.5 press
//   1.25 release
//   3 click PlayButton
//   4 resize 1280x720
//   6 answer "Purchase"
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/TextUtil.h"

namespace engine {

class World;

// A malformed script: the message names the file and line ("run.txt:3: unknown verb 'jump'").
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a verb's argument text when the script is loaded and returns the action to run at the
// command's time. A bad argument throws std::invalid_argument with a short reason.
using ScriptVerb = std::function<std::function<void()>(std::string_view argument)>;

namespace Script {
// Adds (or replaces) a verb; call before the script is loaded.
void RegisterVerb(std::string name, ScriptVerb verb);
bool HasVerb(std::string_view name);
// The registered verbs, sorted.
std::vector<std::string> VerbNames();
// press / release: the pointer goes down / up at the screen centre. pointer down|up|move X,Y: the
// same at X,Y (pixels from the bottom left). click NAME: the active button (or toggle) of that
// object name is clicked. back: the back key (UiSystem::Back). resize WxH: the screen size.
void RegisterBuiltInVerbs();
// The text of a double-quoted argument ("A \"b\"" reads A "b"); throws std::invalid_argument.
std::string ParseQuoted(std::string_view argument);
}  // namespace Script

struct ScriptCommand {
  double at = 0;  // unscaled game seconds
  std::string verb;
  std::string argument;
  int line = 0;
  std::function<void()> action;
  bool recorded = true;  // written to a recording (--record) when it runs
};

class ScriptPlayer {
 public:
  // A script is a few hundred lines; bounds that stop a wrong file (/dev/zero, a video) early.
  static constexpr std::size_t kMaxBytes = 1 << 20;
  static constexpr std::size_t kMaxLineBytes = 4096;

  ScriptPlayer() = default;
  // Runs commands in time order (file order among equal times).
  explicit ScriptPlayer(std::vector<ScriptCommand> commands);
  // Parses a whole script; every line is checked before anything runs. Throws ScriptError, whose
  // message quotes at most a short piece of the script. Lines over kMaxLineBytes are errors.
  static ScriptPlayer Parse(std::string_view text, const std::string& fileName);
  // Reads and parses a file; an unreadable file or one over kMaxBytes is a ScriptError too.
  static ScriptPlayer Load(const std::filesystem::path& path);
  // One timed line ("<seconds> <verb> [argument]", trimmed, not a comment); throws ScriptError.
  static ScriptCommand ParseLine(std::string_view line, int lineNumber, const std::string& fileName);
  // Splits text into trimmed lines, calling take(line, number) for each that is not blank or a
  // comment; lines over maxLineBytes are errors.
  template <class F>
  static void ForEachLine(std::string_view text, const std::string& fileName, std::size_t maxLineBytes, F take);

  // Runs, in time order (file order among equal times), every command due by world's unscaled
  // time. Backends call it before each frame so the inputs reach that frame's step 1.
  void DeliverDue(const World& world);
  bool finished() const { return next_ >= commands_.size(); }
  const std::vector<ScriptCommand>& commands() const { return commands_; }

 private:
  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
};

namespace script_detail {
// The first word of rest (which is left holding what follows, trimmed).
std::string_view NextWord(std::string_view& rest);
// Script text quoted in a message, cut short: an error never echoes a huge line back.
std::string Shown(std::string_view text);
[[noreturn]] void Fail(const std::string& fileName, int lineNumber, const std::string& why);
}  // namespace script_detail

template <class F>
void ScriptPlayer::ForEachLine(std::string_view text, const std::string& fileName, std::size_t maxLineBytes, F take) {
  int lineNumber = 0;
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimSpace(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    if (line.size() > maxLineBytes)
      script_detail::Fail(
          fileName, lineNumber,
          "the line is " + std::to_string(line.size()) + " bytes long, more than " + std::to_string(maxLineBytes));
    if (line.empty() || line.front() == '#') continue;
    take(line, lineNumber);
  }
}

}  // namespace engine
