// Writing a recording (--record FILE): see Recording.h for the format.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Files.h"
#include "platform/engine/Input.h"
#include "platform/engine/Recording.h"
#include "platform/engine/RecordingDetail.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"

namespace engine::Recording {

namespace detail {

// to_chars without a precision gives the shortest text that reads back exactly, and 32 characters
// hold any double in that form. It writes no terminator, so the string is built from the end
// pointer.
std::string Number(double value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

bool IsCheckedKind(std::string_view kind) {
  for (std::string_view k : {"scene", "level_start", "plate", "level_end", "dialog", "save", "sdk"})
    if (kind == k) return true;
  return false;
}

namespace {
// Walks arrays and objects recursively and rewrites string values in place; object keys stay as
// they are.
void Normalise(nlohmann::ordered_json& value, const std::string& folder) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    // An empty folder would match at every position and the loop would not end, hence the check
    // before each search.
    for (std::size_t at = 0; !folder.empty() && (at = text.find(folder, at)) != std::string::npos;) {
      text.replace(at, folder.size(), "<data>");
      // Steps over the six characters of "<data>" so the search never looks inside its own
      // replacement. With folder "/tmp/a", "/tmp/a/x.json" becomes "<data>/x.json" and the search
      // goes on at the slash.
      at += 6;
    }
    value = text;
  } else if (value.is_structured()) {
    for (auto& item : value) Normalise(item, folder);
  }
}
}  // namespace

std::string CheckedLine(const Trace::Fields& line) {
  nlohmann::ordered_json copy = line;
  copy.erase("t");
  Normalise(copy, Application::persistentDataPath().string());
  // Indent -1 keeps the line on one row, as the format needs, and the replace handler substitutes
  // invalid UTF-8 instead of throwing in the middle of a run.
  return copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace detail

std::string WithoutDataFolder(std::string text) {
  // Wrapped as a JSON string so that plain text goes through the same replacement as the trace
  // lines.
  nlohmann::ordered_json value = std::move(text);
  detail::Normalise(value, Application::persistentDataPath().string());
  return value.get<std::string>();
}

namespace {

// Files of the data folder a run starts from: the progress, preferences and reminders (JSON
// files at its top; copies of reset progress and the analytics log are left out).
constexpr std::uintmax_t kMaxStartingFileBytes = 1 << 20;

// Builds the recording in three stages. Open gathers the untimed directives in header_, timed
// lines wait in body_ until the first BeforeInputs, and from then on Out writes straight to the
// file. In each frame BeforeInputs, AfterInputs and EndFrame run in that order; equal steps are
// counted and written only when a different step, a timed line or the end comes, which keeps the
// lines in the order of the run.
class Recorder {
 public:
  std::FILE* file = nullptr;
  int quiet = 0;  // > 0 while a script command runs

  ~Recorder() {
    Trace::RemoveListener(listener_);
    if (file) std::fclose(file);
  }
  std::filesystem::path path;

  void Open(std::FILE* f, const LaunchOptions& options) {
    file = f;
    // Line buffering hands over each line as it is completed, so a run that dies midway still
    // leaves most of its recording.
    std::setvbuf(file, nullptr, _IOLBF, 1 << 16);
    header_ = "# A run of Suds " + Application::version() + ": play it again with  suds --replay FILE\n";
    header_ += "recording 2\n";
    header_ += "seed " + std::to_string(options.seed.value_or(0)) + "\n";
    header_ += "screen " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + "\n";
    // The reminder clock follows game time from here, in this run and in its replays alike.
    const std::int64_t clock = Application::wallClock();
    Application::PinWallClock(clock);
    header_ += "clock " + std::to_string(clock) + "\n";
    if (options.autoplay) header_ += "autoplay " + options.autoplayPolicy + "\n";
    if (!options.serverUrl.empty()) header_ += "server " + options.serverUrl + "\n";
    if (!options.consentUrl.empty()) header_ += "consent-url " + options.consentUrl + "\n";
    AddStartingFiles();
    width_ = Screen::width();
    height_ = Screen::height();
    // The callback holds this object's address, so the destructor has to remove it before the
    // recorder goes away.
    listener_ = Trace::AddListener([this](const Trace::Fields& line) {
      if (!line.contains("kind") || !line["kind"].is_string() ||
          !detail::IsCheckedKind(line["kind"].get<std::string>()))
        return;
      Write("expect " + detail::CheckedLine(line));
    });
  }

  // Timed line of the frame now being recorded.
  // Times are written to the microsecond: a replay runs a line in the first frame that starts
  // at most a microsecond before its time, which is this frame as long as frames last longer
  // than that.
  void Write(std::string_view text, std::string_view prefix = {}) {
    // The frames counted so far came before this line, so their step line must be written first.
    FlushSteps();
    Out(std::string(prefix) + detail::Number(std::round(frameStart_ * 1e6) / 1e6) + " " + std::string(text) + "\n");
  }

  void BeforeInputs() {
    if (!headerWritten_) {
      // Whether the run is attended is read only now, at the first frame; until then the header
      // cannot be completed and timed lines have to wait behind it.
      std::string head = header_ + "attended " + (Application::unattended() ? "no" : "yes") + "\n";
      std::fwrite(head.data(), 1, head.size(), file);
      std::fwrite(body_.data(), 1, body_.size(), file);
      body_.clear();
      headerWritten_ = true;
    }
    // The window was resized by the player (the script's own resize is written as it runs).
    if (Screen::width() != width_ || Screen::height() != height_)
      Write("resize " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()));
    // Takes the new size as known, so one resize is written once.
    AfterInputs();
  }
  void AfterInputs() {
    // Called after the inputs too, so a resize made by a script command is not taken for the
    // player's at the next frame.
    width_ = Screen::width();
    height_ = Screen::height();
  }

  void EndFrame(const World& world, double step) {
    // Compared exactly, since a replay has to repeat the very same step. Thirty frames of 0.016667
    // followed by one of 0.016701 give "step 0.016667 x30", and a new count starts at 1.
    if (stepCount_ > 0 && step == step_) {
      ++stepCount_;
    } else {
      FlushSteps();
      step_ = step;
      stepCount_ = 1;
    }
    // Time has already moved on when a frame ends, so this is the start of the next frame and the
    // stamp of its lines.
    frameStart_ = world.unscaledTime();
  }

  // errno of the first write that failed, or 0.
  int Finish() {
    // A run that ended before its first frame still gets its header and any waiting lines.
    if (!headerWritten_) BeforeInputs();
    FlushSteps();
    std::fputs("end\n", file);
    // The stream's error flag stays set, so ferror also reports a write that failed much earlier
    // in the run.
    const bool failed = std::fflush(file) != 0 || std::ferror(file);
    // EIO stands in when errno is 0, so that a failure is never returned as success.
    const int why = failed ? (errno ? errno : EIO) : 0;
    const bool closeFailed = std::fclose(file) != 0;
    // Cleared so that the destructor does not close the file a second time.
    file = nullptr;
    return why ? why : closeFailed ? (errno ? errno : EIO) : 0;
  }

 private:
  std::string header_, body_;
  bool headerWritten_ = false;
  int listener_ = 0;
  double frameStart_ = 0;  // unscaled time at the start of the frame being recorded
  double step_ = 0;
  std::int64_t stepCount_ = 0;  // frames of step_ not written yet
  int width_ = 0, height_ = 0;

  void Out(const std::string& text) {
    if (headerWritten_)
      std::fwrite(text.data(), 1, text.size(), file);
    else
      body_ += text;
  }

  void FlushSteps() {
    if (stepCount_ == 0) return;
    Out("step " + detail::Number(step_) + (stepCount_ > 1 ? " x" + std::to_string(stepCount_) : "") + "\n");
    stepCount_ = 0;
  }

  void AddStartingFiles() {
    std::error_code ec;
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(Application::persistentDataPath(), ec)) {
      const std::string name = entry.path().filename().string();
      // When the size cannot be read, file_size returns the largest value, so such a file is left
      // out as too large.
      if (!entry.is_regular_file(ec) || name.front() == '.' || entry.path().extension() != ".json" ||
          name.find(".reset-") != std::string::npos || entry.file_size(ec) > kMaxStartingFileBytes)
        continue;
      names.push_back(entry.path());
    }
    // Directory order is unspecified; sorting gives the same folder the same header each time.
    std::sort(names.begin(), names.end());
    for (const auto& path : names) {
      const auto text = Files::ReadText(path);
      if (!text) continue;
      try {
        // As a JSON string the whole file fits on one line, its line breaks escaped. dump throws
        // on invalid UTF-8 before anything is appended, so the header stays whole.
        header_ += "file " + path.filename().string() + " " + nlohmann::json(*text).dump() + "\n";
      } catch (const nlohmann::json::exception&) {
        Debug::LogWarning("The recording leaves out " + path.string() + ": it is not UTF-8 text");
      }
    }
  }
};

// Null when nothing is being recorded; the functions below then do nothing.
std::unique_ptr<Recorder> g_recorder;

}  // namespace

bool StartRecording(const std::filesystem::path& path, const LaunchOptions& options, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (error) *error = "cannot write the recording file '" + path.string() + "'";
    return false;
  }
  g_recorder = std::make_unique<Recorder>();
  g_recorder->path = path;
  g_recorder->Open(f, options);
  return true;
}

bool StopRecording(std::string* error) {
  // Stopping without a recording counts as success, so callers need not ask first.
  if (!g_recorder) return true;
  const int why = g_recorder->Finish();
  // Copied because the message below needs the path after the recorder is gone.
  const std::filesystem::path path = g_recorder->path;
  g_recorder.reset();
  if (why && error)
    *error = "cannot write the recording file '" + path.string() + "' (" + std::strerror(why) + "): it is cut short";
  return why == 0;
}

bool recording() { return g_recorder != nullptr; }

void Note(std::string_view verb, std::string_view argument) {
  // Only notes and remarks are held back by quiet; "expect" lines go directly to Write and are
  // still recorded while a script command runs.
  if (!g_recorder || g_recorder->quiet > 0) return;
  g_recorder->Write(argument.empty() ? std::string(verb) : std::string(verb) + " " + std::string(argument));
}

void NotePointer(const PointerEvent& event) {
  if (!g_recorder || g_recorder->quiet > 0) return;
  const char* type = event.type == PointerEvent::Type::Down ? "down"
                     : event.type == PointerEvent::Type::Up ? "up"
                                                            : "move";
  Note("pointer", std::string(type) + " " + detail::Number(event.position.x) + "," + detail::Number(event.position.y) +
                      (event.key ? " key" : ""));
}

void Remark(std::string_view text) {
  // The "# " goes before the time, which makes the whole line a comment that a replay skips.
  if (g_recorder && g_recorder->quiet == 0) g_recorder->Write(text, "# ");
}

ScriptCommandScope::ScriptCommandScope() {
  // A count rather than a flag, so a command run inside another does not end the outer one's
  // silence.
  if (g_recorder) ++g_recorder->quiet;
}
ScriptCommandScope::~ScriptCommandScope() {
  if (g_recorder) --g_recorder->quiet;
}

namespace detail {
void RecorderBeforeInputs() {
  if (g_recorder) g_recorder->BeforeInputs();
}
void RecorderAfterInputs() {
  if (g_recorder) g_recorder->AfterInputs();
}
void RecorderEndFrame(const World& world, double step) {
  if (g_recorder) g_recorder->EndFrame(world, step);
}
}  // namespace detail

}  // namespace engine::Recording
