#pragma once
// Recording a run (--record FILE) and playing it again (--replay FILE).
//
// A recording is a script (see Script.h) with what else the run needs to repeat exactly: the
// launch settings and starting files as untimed directive lines, each frame's time step, the
// moment each web answer was handed to the game, and the trace lines that a replay must
// reproduce. Plain text, one item a line; blank lines and '#' comments are skipped:
//
//   recording 2                      the form; form 1 (before "end") is read too
//   seed 3141592
//   screen 720x1280
//   clock 1798156800                 the wall clock at the start (the reminder clock runs from it)
//   attended yes                     a player could answer prompts (a window run)
//   autoplay skilled                 absent: nobody but the inputs below plays
//   file SavedGame.json "{...}"      a starting file of the data folder, as a JSON string
//   0 expect {"frame":0,"kind":"scene","name":"SplashScreen"}
//   step 0.016667 x30                the next 30 frames each last 0.016667 s
//   0.5 pointer down 360,640         a script verb at its unscaled time, as in a script
//   0.5 net 2                        the 2nd web request started ends in this frame
//   step 0.016701
//   0.516701 pointer up 360,640
//   # 0.516701 click PlayButton      which widget that release clicked, for the reader
//   end                              the last line: a recording without it was cut short
//
// Timed lines run before the frame that starts at their time (the same rule as a script);
// "expect" lines name the trace lines (kinds scene, level_start, plate, level_end, dialog, save,
// sdk, with "t" left out) of their frame. A replay plays exactly the recorded frames and stops
// at the first frame whose trace differs from the recording.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/LaunchOptions.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Script.h"

namespace engine {

class World;
struct PointerEvent;

namespace Recording {

// The exit code of a replay that no longer matches its recording.
inline constexpr int kDivergedExitCode = 3;

// --- Recording ---------------------------------------------------------------------------
// Starts writing to path: the launch settings of options (whose seed must be set) and the
// starting files of the data folder. Returns false with a reason when path cannot be written.
bool StartRecording(const std::filesystem::path& path, const LaunchOptions& options, std::string* error);
// Writes what is left and the closing "end" line; false with a reason when any of the
// recording could not be written (a full disk): the file is then cut short.
bool StopRecording(std::string* error = nullptr);
bool recording();
// An input that reaches the game, written as a timed line of the current frame. Inputs given
// while a script command runs are left out: the command itself is written.
void Note(std::string_view verb, std::string_view argument = {});
void NotePointer(const PointerEvent& event);
// A comment for the reader, such as the widget a press clicked ("# 5.5 click PlayButton").
void Remark(std::string_view text);
// Script commands run with the lower-level notes held back (the command stands for them).
class ScriptCommandScope {
 public:
  ScriptCommandScope();
  ~ScriptCommandScope();
  ScriptCommandScope(const ScriptCommandScope&) = delete;
  ScriptCommandScope& operator=(const ScriptCommandScope&) = delete;
};

// --- Replaying ---------------------------------------------------------------------------
// A malformed recording: the message names the file and line, as a ScriptError does.
using RecordingError = ScriptError;

struct StartingFile {
  std::string name;  // a plain file name in the data folder
  std::string text;
};

struct Replay {
  LaunchOptions options;              // seed, screen, autoplay, server and consent address of the recorded run
  std::optional<std::int64_t> clock;  // absent: the wall clock at the replay's start
  bool attended = false;
  std::vector<StartingFile> files;
  std::vector<std::pair<double, std::int64_t>> steps;  // (seconds, frames) in frame order
  ScriptPlayer script;                                 // the timed inputs and web hand-overs
  struct Expected {
    std::int64_t frame = 0;
    std::string line;  // the trace line as JSON without "t", data-folder paths as <data>
    int fileLine = 0;
  };
  std::vector<Expected> expected;
  std::string fileName;
};

// Reads a recording; throws RecordingError. Script verbs must be registered first.
Replay LoadReplay(const std::filesystem::path& path);
Replay ParseReplay(std::string_view text, const std::string& fileName);
// Writes the starting files into folder, which must be empty or absent (a replay never
// overwrites anyone's progress). False with a reason otherwise.
bool PrepareDataFolder(const Replay& replay, const std::filesystem::path& folder, std::string* error);
// Makes replay the run's source of time steps, web hand-overs and expected trace lines.
void StartReplay(Replay replay);
// Ends the replay once the run is over (its world gone): returns kDivergedExitCode when the run
// differed from the recording (reported on stderr), else exitCode.
int StopReplay(int exitCode);
bool replaying();

// --- The frame loop (both backends) ------------------------------------------------------
// Before a frame: delivers the script's (or the replay's) due inputs, then picks the frame's
// step: the recorded one while replaying, else own. False when a replay has no frames left.
bool BeginFrame(World& world, ScriptPlayer& script, double own, double& step);
// After a frame: records its step. (A replay checks each trace line as it is written and, at
// the first difference, says so on stderr and asks the run to end with kDivergedExitCode.)
void EndFrame(World& world, double step);

// The text of a data-folder path in a recording: the folder itself reads "<data>".
std::string WithoutDataFolder(std::string text);

}  // namespace Recording
}  // namespace engine
