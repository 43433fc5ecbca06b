// suds-meshtool: the mesh deformation tool. In a window the pointer pushes out the triangles it
// passes over and the one under it is outlined; headless, --pick runs one frame per pointer
// position and prints how many vertices moved, and --probe prints the console probe's line.
#include <cstdio>

#include "platform/engine/Application.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Script.h"
#include "platform/engine/World.h"
#include "tools/meshtool/ReferencePoints.h"
#include "tools/meshtool/ToolCommandLine.h"
#include "tools/meshtool/ToolScene.h"

namespace {

// Headless, the console is standard output; warnings and errors go to standard error.
class ConsoleSink final : public engine::LogSink {
 public:
  void Write(engine::LogLevel level, std::string_view text) override {
    std::FILE* to = level == engine::LogLevel::Info ? stdout : stderr;
    std::fprintf(to, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(to);
  }
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "suds-meshtool: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  meshtool::ToolCommandLine cl = meshtool::ParseToolCommandLine(argc, argv);
  if (cl.exit) return cl.exitCode;
  engine::LaunchOptions& options = cl.options;

  std::vector<engine::Vector3> points;
  if (cl.probe) {
    std::string error;
    if (!meshtool::ReadReferencePoints(cl.pointsPath, points, &error)) return Fail("--points: " + error);
  }
  engine::Screen::SetSize(options.screenWidth, options.screenHeight);
  engine::LaunchOptions::SetCurrent(options);

  engine::World world;
  const meshtool::ToolScene scene = meshtool::BuildToolScene(cl.picks);

  if (cl.probe || options.headless) {
    ConsoleSink console;
    engine::Debug::SetEcho(false);
    engine::Debug::AddSink(&console);
    if (cl.probe) {
      scene.tool->point = *cl.probe;
      scene.tool->temp = points;
      scene.tool->CalculateValues();
    } else {
      for (std::size_t i = 0; i < cl.picks.size(); ++i) {
        world.Step(1.0 / 60);
        std::printf("moved %d vertices\n", scene.tool->movedLastFrame());
      }
    }
    std::fflush(stdout);
    engine::Debug::RemoveSink(&console);
    return 0;
  }

  std::unique_ptr<engine::Backend> window = engine::HasDisplay() ? engine::CreateWindowBackend(options) : nullptr;
  if (!window) {
    std::fprintf(stderr, "suds-meshtool: no window could be opened%s; without one use --headless --pick X,Y\n",
                 engine::HasDisplay() ? "" : " (no display found)");
    return 1;
  }
  engine::ScriptPlayer noScript;
  return window->Run(world, options, noScript);
}
