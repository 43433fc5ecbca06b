// Playing a recording again (--replay FILE) and the frame hooks both backends call: see
// Recording.h for the format.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/Recording.h"
#include "platform/engine/RecordingDetail.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/World.h"

namespace engine::Recording {

namespace {

// A long window session writes a line or two a frame: an hour is a few megabytes.
constexpr std::size_t kMaxRecordingBytes = 256u << 20;
constexpr std::size_t kMaxRecordingLineBytes = 4u << 20;  // a starting file on one line
constexpr double kMaxStep = 1;                            // seconds; a window caps its steps at 0.1

using script_detail::NextWord;
using script_detail::Shown;

// The whole text must be the number: "12x" fails although 12 was read, and out may already have
// been written then, so use it only when this returns true. A number too large for T fails as
// well.
template <class T> bool ReadNumber(std::string_view text, T& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// PrepareDataFolder joins these names to the data folder, so a name must not lead out of it.
// Refusing a leading dot rules out "." and "..", and refusing '/' rules out paths.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// Reads one recording line by line into replay_. An instance serves for a single Read, which moves
// the result out at the end.
class ReplayReader {
 public:
  explicit ReplayReader(std::string fileName) { replay_.fileName = std::move(fileName); }

  Replay Read(std::string_view text) {
    std::vector<ScriptCommand> commands;
    ScriptPlayer::ForEachLine(text, replay_.fileName, kMaxRecordingLineBytes, [&](std::string_view line, int number) {
      line_ = number;
      std::string_view rest = line;
      const std::string_view first = NextWord(rest);
      // Directive sets sawVersion_, so until a "recording" line has been accepted no other line
      // gets past this check.
      if (!sawVersion_ && first != "recording")
        Fail("not a recording: it must begin with 'recording 2' (a script is played with --script)");
      if (sawEnd_) Fail("a line after 'end'");
      // A leading digit or dot marks a timed line: "2.5 click Play" goes to the verbs, "seed 7" to
      // Directive. "-1 click Play" also goes to Directive, which refuses it as an unknown line.
      if ((first[0] >= '0' && first[0] <= '9') || first[0] == '.') {
        std::string_view afterTime = rest;
        const std::string_view verb = NextWord(afterTime);
        // The time before expect is not used, because the JSON object carries its own frame
        // number.
        if (verb == "expect") return Expect(afterTime);
        if (verb == "net") return commands.push_back(Net(first, afterTime));
        // ParseLine gets the whole line, since it reads the time and the verb itself.
        return commands.push_back(ScriptPlayer::ParseLine(line, number, replay_.fileName));
      }
      Directive(first, rest);
    });
    if (!sawVersion_) throw RecordingError(replay_.fileName + ": not a recording: it is empty");
    // line_ still holds the last line read, so the message points to where the text stops.
    if (form_ >= 2 && !sawEnd_)
      Fail(
          "the recording is truncated: it stops here without its 'end' line (the run that wrote it was cut off, "
          "or its disk was full)");
    if (!replay_.options.seed) throw RecordingError(replay_.fileName + ": the recording names no seed ('seed N')");
    // The ScriptPlayer constructor sorts by time and keeps the file order of equal times, so net
    // lines and script commands of one moment run as they were written.
    replay_.script = ScriptPlayer(std::move(commands));
    return std::move(replay_);
  }

 private:
  Replay replay_;
  int line_ = 0;
  bool sawVersion_ = false;
  int form_ = 0;
  bool sawEnd_ = false;
  // Starts at 0, so a negative frame number is refused too.
  std::int64_t lastExpectedFrame_ = 0;

  [[noreturn]] void Fail(const std::string& why) { script_detail::Fail(replay_.fileName, line_, why); }

  // Takes one untimed line. A directive given twice replaces the earlier value, except that file
  // and step lines add up in file order.
  void Directive(std::string_view name, std::string_view value) {
    LaunchOptions& o = replay_.options;
    if (name == "recording") {
      // Form 1 was written before recordings ended with "end"; it is read without one.
      if (value != "1" && value != "2") Fail("this build reads recordings of form 1 or 2, not " + Shown(value));
      form_ = value == "1" ? 1 : 2;
      sawVersion_ = true;
    } else if (name == "end" && form_ >= 2 && value.empty()) {
      sawEnd_ = true;
    } else if (name == "seed") {
      std::uint32_t seed = 0;
      // Reading into 32 unsigned bits makes the range check: both "-1" and "4294967296" fail.
      if (!ReadNumber(value, seed)) Fail("seed takes a whole number from 0 to 4294967295, got " + Shown(value));
      o.seed = seed;
    } else if (name == "screen") {
      if (!ParseScreenSize(value, o.screenWidth, o.screenHeight)) Fail("screen takes " + ScreenSizeRule());
    } else if (name == "clock") {
      std::int64_t clock = 0;
      if (!ReadNumber(value, clock) || clock < 0)
        Fail("clock takes the seconds since 1970 of the run's start, got " + Shown(value));
      replay_.clock = clock;
    } else if (name == "attended") {
      if (value != "yes" && value != "no") Fail("attended takes yes or no, got " + Shown(value));
      replay_.attended = value == "yes";
    } else if (name == "autoplay") {
      if (value != "skilled" && value != "hold" && value != "tap" && value != "late")
        Fail("unknown autoplay policy " + Shown(value) + " (skilled, hold, tap or late)");
      // Naming a policy also switches autoplay on; there is no separate line for that.
      o.autoplay = true;
      o.autoplayPolicy = value;
    } else if (name == "server" || name == "consent-url") {
      if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
        Fail(std::string(name) + " takes an http:// or https:// address, got " + Shown(value));
      (name == "server" ? o.serverUrl : o.consentUrl) = value;
    } else if (name == "file") {
      std::string_view rest = value;
      const std::string_view fileName = NextWord(rest);
      if (!IsPlainFileName(fileName)) Fail("file takes a plain file name of the data folder, got " + Shown(fileName));
      nlohmann::json text;
      try {
        // A parse error leaves text null, so broken JSON and JSON of another type both end in the
        // one message below. Being a JSON string, contents with line breaks still fit on one line
        // of the recording.
        text = nlohmann::json::parse(rest);
      } catch (const nlohmann::json::exception&) {
      }
      if (!text.is_string()) Fail("file " + Shown(fileName) + " takes its contents as one JSON string");
      replay_.files.push_back({std::string(fileName), text.get<std::string>()});
    } else if (name == "step") {
      std::string_view rest = value;
      const std::string_view seconds = NextWord(rest);
      double step = 0;
      // Written as a negated range so that "nan", which from_chars accepts, is refused as well.
      if (!ReadNumber(seconds, step) || !(step > 0 && step <= kMaxStep))
        Fail("step takes the frame's seconds, more than 0 and at most " + detail::Number(kMaxStep) + ", got " +
             Shown(seconds));
      std::int64_t frames = 1;
      // "step 0.02 x120" stands for 120 frames of 0.02 seconds, and "step 0.02" for a single one.
      // "x0" is refused, so each entry of steps covers at least one frame.
      if (!rest.empty() && (rest.front() != 'x' || !ReadNumber(rest.substr(1), frames) || frames < 1))
        Fail("a step's frame count is written xN (N 1 or more), got " + Shown(rest));
      replay_.steps.emplace_back(step, frames);
    } else {
      Fail("unknown line " + Shown(name) +
           " (a timed line or one of: recording, seed, screen, clock, attended, autoplay, server, consent-url, file, "
           "step, end)");
    }
  }

  void Expect(std::string_view json) {
    nlohmann::ordered_json line;
    try {
      line = nlohmann::ordered_json::parse(json);
    } catch (const nlohmann::json::exception&) {
      Fail("expect takes a trace line as one JSON object, got " + Shown(json));
    }
    if (!line.is_object() || !line.contains("frame") || !line["frame"].is_number_integer() || !line.contains("kind") ||
        !line["kind"].is_string())
      Fail("expect takes a trace line with its \"frame\" and \"kind\"");
    const std::int64_t frame = line["frame"].get<std::int64_t>();
    // CheckSeenUpTo looks only at the next unmatched line, which is enough only while frames never
    // go back. Several lines of the same frame are fine.
    if (frame < lastExpectedFrame_) Fail("expected trace lines must come in frame order");
    lastExpectedFrame_ = frame;
    // The line is stored in the form that CheckedLine gives it, the same call See makes on the
    // running trace, so the two can be compared as text. line_ lets a mismatch name its place in
    // the recording.
    replay_.expected.push_back({frame, detail::CheckedLine(line), line_});
  }

  // Builds the command for a net line here, without going through the registered verbs.
  ScriptCommand Net(std::string_view time, std::string_view argument) {
    ScriptCommand c;
    if (!ReadNumber(time, c.at) || !std::isfinite(c.at) || c.at < 0)
      Fail(Shown(time) + " is not a time in seconds (a number, 0 or more)");
    std::uint64_t serial = 0;
    if (!ReadNumber(argument, serial) || serial == 0)
      Fail("net takes the number of a web request (1 for the first started), got " + Shown(argument));
    c.verb = "net";
    c.argument = argument;
    c.line = line_;
    c.recorded = false;  // the request's end is written again when it ends
    // The action runs later, from ScriptPlayer::DeliverDue, so it keeps its own copy of the
    // number.
    c.action = [serial] { WebRequest::ReleaseRecordedEnd(serial); };
    return c;
  }
};

// --- The replay while it runs ------------------------------------------------------------

class Player {
 public:
  // The listener holds this, so a Player must stay at one address while it lives; g_player keeps
  // it on the heap. A recording without a clock line pins the wall clock at its present value.
  explicit Player(Replay replay) : r_(std::move(replay)) {
    listener_ = Trace::AddListener([this](const Trace::Fields& line) { See(line); });
    WebRequest::FollowRecordedEnds(true);
    Application::PinWallClock(r_.clock.value_or(Application::wallClock()));
  }
  ~Player() {
    Trace::RemoveListener(listener_);
    WebRequest::FollowRecordedEnds(false);
  }

  bool diverged() const { return diverged_; }

  // BeginFrame calls this every frame, and started_ lets only the first call through.
  void FirstFrame() {
    if (started_) return;
    started_ = true;
    Application::SetUnattended(!r_.attended);
  }

  // Gives the frame its recorded step, or returns false and leaves step alone when the replay is
  // over. With steps of 0.02 x2 and 0.05 x1, two frames get 0.02, the third gets 0.05 and the
  // fourth call returns false.
  bool Begin(World& world, double& step) {
    while (run_ < r_.steps.size() && used_ >= r_.steps[run_].second) {
      ++run_;
      used_ = 0;
    }
    // The last frame's lines may still come as the run shuts down: Finish checks those.
    if (diverged_ || run_ >= r_.steps.size()) return false;
    // An expected line numbered at or below the current frame count that has not come by now
    // counts as missing.
    CheckSeenUpTo(world.frameCount());
    if (diverged_) return false;
    step = r_.steps[run_].first;
    ++used_;
    return true;
  }

  // Every expected line must have been seen by now.
  void Finish() { CheckSeenUpTo(INT64_MAX); }

 private:
  Replay r_;
  int listener_ = 0;
  bool started_ = false, diverged_ = false;
  // run_ is the current entry of steps and used_ the frames already taken from it. next_ is the
  // first expected line not yet matched.
  std::size_t run_ = 0, next_ = 0;
  std::int64_t used_ = 0;

  // Matches trace lines one by one against the recording, in strict order. Kinds that are not
  // checked pass by without using up an expected line, and after the first mismatch nothing more
  // is compared.
  void See(const Trace::Fields& line) {
    if (diverged_ || !line.contains("kind") || !line["kind"].is_string() ||
        !detail::IsCheckedKind(line["kind"].get<std::string>()))
      return;
    const std::string actual = detail::CheckedLine(line);
    const std::int64_t frame = line.value("frame", std::int64_t{0});
    // No expected line belongs to this one, so 0 stands for the file line and Diverge names only
    // the file.
    if (next_ >= r_.expected.size()) return Diverge(frame, 0, "(the recording has no more trace lines)", actual);
    const Replay::Expected& e = r_.expected[next_];
    // The earlier of the two frames is reported: if frame 10 was expected and the line came in
    // frame 12, the runs already differed at 10.
    if (actual != e.line) return Diverge(std::min(frame, e.frame), e.fileLine, e.line, actual);
    ++next_;
  }

  void CheckSeenUpTo(std::int64_t frame) {
    if (diverged_ || next_ >= r_.expected.size() || r_.expected[next_].frame > frame) return;
    const Replay::Expected& e = r_.expected[next_];
    Diverge(e.frame, e.fileLine, e.line, "(no such line in that frame)");
  }

  void Diverge(std::int64_t frame, int fileLine, const std::string& expected, const std::string& actual) {
    // Set first, so that See ignores trace lines arriving from here on and one mismatch is
    // reported once.
    diverged_ = true;
    const std::string where = fileLine > 0 ? r_.fileName + ":" + std::to_string(fileLine) : r_.fileName;
    std::fprintf(stderr,
                 "suds: --replay: the run no longer matches the recording at frame %lld (%s)\n"
                 "  expected: %s\n  actual:   %s\n",
                 static_cast<long long>(frame), where.c_str(), expected.c_str(), actual.c_str());
    // A world may no longer exist when Finish finds the mismatch; StopReplay then still returns
    // the exit code.
    if (World* w = World::TryCurrent()) w->RequestQuit(kDivergedExitCode);
  }
};

// Set only between StartReplay and StopReplay; null means a normal run.
std::unique_ptr<Player> g_player;

}  // namespace

// A bad line throws ScriptError through script_detail::Fail; a recording that is empty or has no
// seed throws RecordingError.
Replay ParseReplay(std::string_view text, const std::string& fileName) { return ReplayReader(fileName).Read(text); }

Replay LoadReplay(const std::filesystem::path& path) {
  Files::ReadResult read = Files::Read(path, kMaxRecordingBytes);
  if (!read.ok()) throw RecordingError(path.string() + ": cannot read the recording (" + read.error + ")");
  return ParseReplay(read.text, path.string());
}

// Returns false with the reason in *error, which may be null. Files written before a failure stay
// in the folder.
bool PrepareDataFolder(const Replay& replay, const std::filesystem::path& folder, std::string* error) {
  std::error_code ec;
  // is_empty returns false when it cannot look into the folder, so such a folder is refused as
  // well.
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_empty(folder, ec)) {
    if (error)
      *error = "the data folder " + folder.string() +
               " is not empty: a replay starts from the recording's own files (give an empty or new --data-dir)";
    return false;
  }
  if (!Files::CreateDirectories(folder)) {
    if (error) *error = "cannot create the data folder " + folder.string();
    return false;
  }
  for (const StartingFile& f : replay.files) {
    std::string why;
    if (!Files::WriteAtomic(folder / f.name, f.text, &why)) {
      if (error) *error = "cannot write " + (folder / f.name).string() + ": " + why;
      return false;
    }
  }
  return true;
}

void StartReplay(Replay replay) { g_player = std::make_unique<Player>(std::move(replay)); }

// Finish must come before diverged() is read, as it may find expected lines that never came. A
// mismatch overrides the caller's exit code; without a replay that code is returned unchanged.
int StopReplay(int exitCode) {
  if (!g_player) return exitCode;
  g_player->Finish();
  const bool diverged = g_player->diverged();
  g_player.reset();
  return diverged ? kDivergedExitCode : exitCode;
}

bool replaying() { return g_player != nullptr; }

// FirstFrame comes before the inputs, so the attended setting already holds when the first command
// runs. Commands that are due are delivered even in the call that returns false to end the replay.
bool BeginFrame(World& world, ScriptPlayer& script, double own, double& step) {
  if (g_player) g_player->FirstFrame();
  detail::RecorderBeforeInputs();
  script.DeliverDue(world);
  detail::RecorderAfterInputs();
  // The caller's own step stands unless Begin replaces it with a recorded one.
  step = own;
  return g_player ? g_player->Begin(world, step) : true;
}

void EndFrame(World& world, double step) { detail::RecorderEndFrame(world, step); }

}  // namespace engine::Recording
