// The page's program: the same command line as the desktop's (the page turns its URL parameters
// into arguments, platform/web/pre.js), the same scenes, and the frames handed to the browser.
// By the time main runs the page has mounted the persistent folder and read it back from
// IndexedDB, and the game's data is in the page's file system.
#include <cstdio>
#include <random>

#include "app/CommandLine.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Files.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Script.h"
#include "platform/engine/Trace.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebStorage.h"
#include "scenes/Scenes.h"

int main(int argc, char** argv) {
  app::CommandLine cl = app::ParseCommandLine(argc, argv);
  if (cl.exit) return cl.exitCode;
  // Lives as long as the page: the browser calls the frames after main has returned.
  auto* options = new engine::LaunchOptions(std::move(cl.options));
  if (!options->replayPath.empty() || !options->recordPath.empty() || !options->screenshots.empty())
    engine::Debug::LogWarning("Recordings, replays and screenshots are for the desktop program: ignored here");
  options->replayPath.clear();
  options->recordPath.clear();
  options->screenshots.clear();

  engine::Script::RegisterBuiltInVerbs();
  scenes::RegisterAll();
  if (engine::Resources::Root().empty()) {
    std::fprintf(stderr, "suds: the page has no game data (resources/ was not packaged)\n");
    return 1;
  }
  engine::Files::RemoveStaleTemporaries(engine::Application::persistentDataPath());
  engine::Screen::SetSize(options->screenWidth, options->screenHeight);
  engine::Random::InitState(options->seed ? *options->seed : std::random_device{}());
  auto* script = new engine::ScriptPlayer;
  if (!options->scriptPath.empty()) {
    try {
      *script = engine::ScriptPlayer::Load(options->scriptPath);
    } catch (const engine::ScriptError& e) {
      std::fprintf(stderr, "suds: --script: %s\n", e.what());
      return 2;
    }
  }
  if (!options->tracePath.empty()) {
    std::string error;
    if (!engine::Trace::Open(options->tracePath, &error)) {
      std::fprintf(stderr, "suds: --trace: %s\n", error.c_str());
      return 2;
    }
  }
  engine::LaunchOptions::SetCurrent(*options);
  // Saves never hold up a frame, and are reported once the browser has stored them.
  web::KeepDurableWritesInBrowser();
  auto* world = new engine::World;
  try {
    world->scenes().LoadSceneNow(*world, scenes::FirstScene());
    std::string error;
    if (!web::Start(*world, *options, *script, &error)) {
      std::fprintf(stderr, "suds: the page cannot draw: %s\n", error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("The game stopped: ") + e.what());
    return 1;
  }
  return 0;
}
