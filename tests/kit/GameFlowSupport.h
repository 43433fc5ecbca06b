#pragma once
// Scaffolding for the game-flow tests: a kit test (scratch folders, kit statics reset) with its
// own world, a fresh game manager and native services, the fader templates registered, and
// helpers to run frames and to watch the trace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "kit/GameManager.h"
#include "kit/TSK_GamePlay.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"
#include "platform/sdk/DesktopNativeServices.h"
#include "scenes/KitScenes.h"

namespace flowtest {

// Every trace line emitted while it lives.
class TraceLog {
 public:
  TraceLog() : id_(engine::Trace::AddListener([this](const engine::Trace::Fields& l) { lines.push_back(l); })) {}
  ~TraceLog() { engine::Trace::RemoveListener(id_); }
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  std::vector<engine::Trace::Fields> lines;

  std::vector<engine::Trace::Fields> Of(const std::string& kind) const {
    std::vector<engine::Trace::Fields> out;
    for (const auto& l : lines)
      if (l["kind"] == kind) out.push_back(l);
    return out;
  }
  // "dialog" lines of the object named name, as their shown flags in order.
  std::vector<bool> Shown(const std::string& name) const {
    std::vector<bool> out;
    for (const auto& l : Of("dialog"))
      if (l["name"] == name) out.push_back(l["shown"].get<bool>());
    return out;
  }

 private:
  int id_;
};

class FlowTest : public kittest::KitTest {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  std::unique_ptr<engine::World> world;

  FlowTest() {
    scenes::RegisterFaderTemplates();
    world = std::make_unique<engine::World>();
  }
  ~FlowTest() override { world.reset(); }

  // Runs frames of kFrame real seconds for about seconds.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) world->Step(kFrame);
  }
  sdk::DesktopNativeServices& Native() { return *sdk::Desktop(); }
};

}  // namespace flowtest
