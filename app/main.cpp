// The suds program: reads the command line, picks a backend, builds the scenes, runs the frames.
// Every mistake in the options or the script ends the program with code 2 before anything starts.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "app/CommandLine.h"
#include "platform/engine/Application.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Files.h"
#include "platform/engine/Random.h"
#include "platform/engine/Script.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Trace.h"
#include "scenes/Scenes.h"

namespace {

// Ctrl-C or a polite kill ends the run after the current frame, so the trace and saves are whole.
void OnStopSignal(int signalNumber) { engine::RequestStop(signalNumber); }

int Fail(const std::string& message) {
  std::fprintf(stderr, "suds: %s\n", message.c_str());
  return 2;
}

// The trace must not overwrite the game's own files: the data folder (save file, preferences,
// downloads) and the script. Links are followed, so another name for the same file is refused too.
std::string TraceClash(const std::filesystem::path& trace, const engine::LaunchOptions& options) {
  std::error_code ec;
  const auto resolved = [&](const std::filesystem::path& p) {
    return std::filesystem::weakly_canonical(engine::Files::FollowLinks(std::filesystem::absolute(p, ec)), ec);
  };
  const std::filesystem::path file = resolved(trace);
  const std::filesystem::path data = resolved(engine::Application::persistentDataPath());
  const auto [end, rest] = std::mismatch(data.begin(), data.end(), file.begin(), file.end());
  if (end == data.end()) return "'" + trace.string() + "' is inside the game's data folder " + data.string();
  if (!options.scriptPath.empty() && resolved(options.scriptPath) == file)
    return "'" + trace.string() + "' is the script file";
  return {};
}

// The window when one can be opened, else headless. Null when a window was wanted, none could be
// opened and nothing would end a headless run: no one could play it, so it is not started.
std::unique_ptr<engine::Backend> PickBackend(const engine::LaunchOptions& options) {
  if (!options.headless) {
#ifdef SUDS_WINDOW_BACKEND
    if (engine::HasDisplay())
      if (auto window = engine::CreateWindowBackend(options)) return window;
#endif
    if (!options.seconds && !options.frames) {
      std::fprintf(stderr, "suds: no window could be opened%s; for a run without one, use --headless with "
                           "--seconds or --frames\n", engine::HasDisplay() ? "" : " (no display found)");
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

  if (!options.dataDir.empty()) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::absolute(options.dataDir, ec);
    if (ec || !engine::Files::CreateDirectories(dir))
      return Fail("--data-dir: cannot create the folder '" + options.dataDir + "'");
    engine::Application::SetPersistentDataPath(dir);
  }
  // Temporaries of rewrites that a killed run left behind.
  engine::Files::RemoveStaleTemporaries(engine::Application::persistentDataPath());
  engine::Screen::SetSize(options.screenWidth, options.screenHeight);
  engine::Random::InitState(options.seed ? *options.seed : std::random_device{}());

  engine::Script::RegisterBuiltInVerbs();
  scenes::RegisterAll();
  engine::ScriptPlayer script;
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
    if (const std::string clash = TraceClash(options.tracePath, options); !clash.empty())
      return Fail("--trace: " + clash + "; write the trace elsewhere");
    std::string error;
    if (!engine::Trace::Open(options.tracePath, &error)) return Fail("--trace: " + error);
  }
  engine::LaunchOptions::SetCurrent(options);

  int code = 0;
  {
    engine::World world;
    std::unique_ptr<engine::Backend> backend = PickBackend(options);
    if (!backend) {
      engine::Trace::Close();
      return 1;
    }
    try {
      world.scenes().LoadSceneNow(world, scenes::FirstScene());
      code = backend->Run(world, options, script);
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("The game stopped: ") + e.what());
      code = 1;
    }
  }
  engine::Trace::Close();
  return code;
}
