// The headless backend: no window, a fixed time step of 1/fps (a replay's recorded steps) run as
// fast as the machine allows.
// Addresses are recorded in the trace, never opened; vibration is traced only.
#include "platform/engine/Application.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlatformServices.h"
#include "platform/engine/Recording.h"
#include "platform/engine/Script.h"
#include "platform/engine/WebRequest.h"

namespace engine {

namespace {
class HeadlessBackend final : public Backend {
 public:
  int Run(World& world, const LaunchOptions& options, ScriptPlayer& script) override {
    SetServices({});  // the null version: addresses and vibrations are traced only
    Application::SetUnattended(true);
    if (!options.screenshots.empty()) Debug::LogWarning("Screenshots need the window: this headless run takes none");
    const double step = 1.0 / (options.fps > 0 ? options.fps : 60);
    double frame = step;
    while (!RunIsOver(world, options) && Recording::BeginFrame(world, script, step, frame)) {
      world.Step(frame);
      Recording::EndFrame(world, frame);
      // Pointer events belong to the frame they were queued for.
      Input::Queue().clear();
      // While a request is out, the game clock does not outrun the network: a frame waits up to
      // one step for the answer, as it would in real time.
      WebRequest::WaitForActivity(frame);
    }
    return RunExitCode(world);
  }
};
}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace engine
