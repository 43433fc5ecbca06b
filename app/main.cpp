// The suds program: reads the command line, picks a backend, builds the scenes, runs the frames.
// Every mistake in the options, the script or the recording ends the program with code 2 before
// anything starts; a replay that differs from its recording ends with code 3.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

#include "app/CommandLine.h"
#include "app/RunSummary.h"
#include "kit/SaveData.h"
#include "platform/engine/Application.h"
#include "platform/engine/Backend.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Files.h"
#include "platform/engine/FolderLock.h"
#include "platform/engine/Modules.h"
#include "platform/engine/Random.h"
#include "platform/engine/Recording.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Script.h"
#include "platform/engine/Trace.h"
#include "scenes/Scenes.h"

namespace {

// Ctrl-C or a polite kill ends the run after the current frame, so the trace and saves are whole.
void OnStopSignal(int signalNumber) { engine::RequestStop(signalNumber); }

int Fail(const std::string& message) {
  std::fprintf(stderr, "suds: %s\n", message.c_str());
  return 2;
}

// The trace and the recording must not overwrite the game's own files: the data folder (save
// file, preferences, downloads), the script or the recording replayed, nor each other. Links are
// followed, so another name for the same file is refused too.
std::string OutputClash(const std::filesystem::path& output, const engine::LaunchOptions& options,
                        const std::string& other) {
  std::error_code ec;
  const auto resolved = [&](const std::filesystem::path& p) {
    return std::filesystem::weakly_canonical(engine::Files::FollowLinks(std::filesystem::absolute(p, ec)), ec);
  };
  const std::filesystem::path file = resolved(output);
  const std::filesystem::path data = resolved(engine::Application::persistentDataPath());
  const auto [end, rest] = std::mismatch(data.begin(), data.end(), file.begin(), file.end());
  if (end == data.end()) return "'" + output.string() + "' is inside the game's data folder " + data.string();
  const std::pair<const std::string*, const char*> inputs[] = {{&options.scriptPath, "the script file"},
                                                               {&options.replayPath, "the recording replayed"},
                                                               {&other, "the other output"}};
  for (const auto& [path, what] : inputs)
    if (!path->empty() && resolved(*path) == file) return "'" + output.string() + "' is " + what;
  return {};
}

// A replay plays in a folder of its own, holding the recording's starting files: the one given
// (empty or new), else a fresh one under the temporary folder.
std::string PrepareReplayFolder(const engine::LaunchOptions& options, const engine::Recording::Replay& replay) {
  std::error_code ec;
  std::filesystem::path dir;
  if (!options.dataDir.empty()) {
    dir = std::filesystem::absolute(options.dataDir, ec);
  } else {
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "suds-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return "cannot create a data folder for the replay under the temporary folder";
    dir = pattern;
    std::fprintf(stderr, "suds: replaying in the data folder %s\n", dir.c_str());
  }
  std::string error;
  if (!engine::Recording::PrepareDataFolder(replay, dir, &error)) return error;
  engine::Application::SetPersistentDataPath(dir);
  return {};
}

// The window backend, from its module (SDL and GL are mapped only now); null when the module or
// the window cannot be had.
std::unique_ptr<engine::Backend> OpenWindow(const engine::LaunchOptions& options) {
  std::string error;
  const auto* module = engine::Modules::Load<engine::WindowModule>("window", &error);
  if (!module) {
    engine::Debug::LogWarning("No window (" + error + "); running headless");
    return nullptr;
  }
  return module->create(options);
}

// The window when one can be opened, else headless. Null when a window was wanted, none could be
// opened and nothing would end a headless run: no one could play it, so it is not started.
std::unique_ptr<engine::Backend> PickBackend(const engine::LaunchOptions& options) {
  if (!options.headless) {
    if (engine::HasDisplay())
      if (auto window = OpenWindow(options)) return window;
    if (!options.seconds && !options.frames && options.replayPath.empty()) {
      std::fprintf(stderr,
                   "suds: no window could be opened%s; for a run without one, use --headless with "
                   "--seconds or --frames\n",
                   engine::HasDisplay() ? "" : " (no display found)");
      return nullptr;
    }
    std::fprintf(stderr, "suds: no window: running headless\n");
  }
  return engine::CreateHeadlessBackend();
}

}  // namespace

int main(int argc, char** argv) {
  app::CommandLine cl = app::ParseCommandLine(argc, argv);
  if (cl.exit) return cl.exitCode;
  engine::LaunchOptions& options = cl.options;

  engine::Script::RegisterBuiltInVerbs();
  scenes::RegisterAll();
  engine::ScriptPlayer script;
  std::optional<engine::Recording::Replay> replay;
  if (!options.replayPath.empty()) {
    try {
      replay = engine::Recording::LoadReplay(options.replayPath);
    } catch (const engine::Recording::RecordingError& e) {
      return Fail(std::string("--replay: ") + e.what());
    }
    const engine::LaunchOptions& recorded = replay->options;
    options.seed = recorded.seed;
    options.screenWidth = recorded.screenWidth;
    options.screenHeight = recorded.screenHeight;
    options.autoplay = recorded.autoplay;
    options.autoplayPolicy = recorded.autoplayPolicy;
    if (options.serverUrl.empty()) options.serverUrl = recorded.serverUrl;  // a local server may move
    if (options.consentUrl.empty()) options.consentUrl = recorded.consentUrl;
    if (const std::string error = PrepareReplayFolder(options, *replay); !error.empty())
      return Fail("--replay: " + error);
  } else if (!options.dataDir.empty()) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::absolute(options.dataDir, ec);
    if (ec || !engine::Files::CreateDirectories(dir))
      return Fail("--data-dir: cannot create the folder '" + options.dataDir + "'");
    engine::Application::SetPersistentDataPath(dir);
  } else if (engine::Application::persistentDataPath().empty()) {
    return Fail("no home folder to keep the progress in ($HOME and the password database name none); give --data-dir");
  }
  if (engine::Resources::Root().empty()) {
    std::string looked;
    for (const auto& folder : engine::DataFolders::GameDataFolders(engine::DataFolders::Current()))
      looked += (looked.empty() ? "" : ", ") + folder.string();
    std::fprintf(stderr,
                 "suds: the game's data (a folder with resources/ in it) is in none of %s; set "
                 "SUDS_RESOURCES to its resources folder\n",
                 looked.c_str());
    return 1;
  }
  // One copy of the game on a data folder: a second would write over the first's progress with
  // its own older one. It is refused rather than run without saving, which would lose what the
  // player does in it just as quietly.
  std::string lockError;
  engine::Files::CreateDirectories(engine::Application::persistentDataPath());
  const std::optional<engine::FolderLock> folderLock =
      engine::FolderLock::Take(engine::Application::persistentDataPath(), &lockError);
  if (!folderLock) {
    std::fprintf(stderr, "suds: %s\n", lockError.c_str());
    return 1;
  }
  // Temporaries of rewrites that a killed run left behind.
  engine::Files::RemoveStaleTemporaries(engine::Application::persistentDataPath());
  // A recorded run repeats from its seed, so it always has one.
  if (!options.recordPath.empty() && !options.seed) options.seed = std::random_device{}();
  engine::Screen::SetSize(options.screenWidth, options.screenHeight);
  engine::Random::InitState(options.seed ? *options.seed : std::random_device{}());

  if (!options.scriptPath.empty()) {
    try {
      script = engine::ScriptPlayer::Load(options.scriptPath);
    } catch (const engine::ScriptError& e) {
      return Fail(std::string("--script: ") + e.what());
    }
  }
  // Before the trace exists: an interrupt from then on always finds the trace written.
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  if (!options.tracePath.empty()) {
    if (const std::string clash = OutputClash(options.tracePath, options, options.recordPath); !clash.empty())
      return Fail("--trace: " + clash + "; write the trace elsewhere");
    std::string error;
    if (!engine::Trace::Open(options.tracePath, &error)) return Fail("--trace: " + error);
  }
  engine::LaunchOptions::SetCurrent(options);
  if (!options.recordPath.empty()) {
    std::string error = OutputClash(options.recordPath, options, options.tracePath);
    if (!error.empty())
      error += "; write the recording elsewhere";
    else
      engine::Recording::StartRecording(options.recordPath, options, &error);
    if (!error.empty()) {
      engine::Trace::Close();
      return Fail("--record: " + error);
    }
  }
  if (replay) {
    script = std::move(replay->script);
    engine::Recording::StartReplay(std::move(*replay));
  }

  int code = 0;
  std::optional<app::RunSummary> summary;
  if (cl.summary) summary.emplace();
  {
    engine::World world;
    std::unique_ptr<engine::Backend> backend = PickBackend(options);
    if (!backend) {
      engine::Recording::StopReplay(1);
      engine::Recording::StopRecording();
      engine::Trace::Close();
      return 1;
    }
    try {
      world.scenes().LoadSceneNow(world, scenes::FirstScene());
      code = backend->Run(world, options, script);
      if (summary) {
        const auto& progress = PelkoInteractive::Tessaly::SaveData::Instance;
        summary->Print(stdout, progress ? std::optional<int>(progress->Coins) : std::nullopt, options.tracePath);
      }
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("The game stopped: ") + e.what());
      code = 1;
    }
  }
  code = engine::Recording::StopReplay(code);
  // A trace or recording cut short by a failed write would otherwise pass for a whole one.
  std::string error;
  if (!engine::Recording::StopRecording(&error)) {
    std::fprintf(stderr, "suds: --record: %s\n", error.c_str());
    if (code == 0) code = 1;
  }
  if (!engine::Trace::Close(&error)) {
    std::fprintf(stderr, "suds: --trace: %s\n", error.c_str());
    if (code == 0) code = 1;
  }
  return code;
}
