// The headless backend's frame loop: where a run ends and what reaches the frames.
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlatformServices.h"
#include "platform/engine/Script.h"
#include "platform/engine/Trace.h"

using namespace engine;

namespace {
// Runs small worlds through the headless backend and checks where the loop ends and what reaches
// components on the way. This component serves two of the tests: with a frame set it quits the run
// from inside an update, and in each update it notes whether the pointer was down, so the test can
// read the result after the run returns.
class QuitAt : public Component {
 public:
  std::int64_t frame = 0;
  int code = 0;
  bool pointerSeenDown = false;
  void Update() override {
    pointerSeenDown = pointerSeenDown || Input::GetMouseButton();
    // Frame 0 switches quitting off. With 7, the quit comes in the update of frame 7, which is
    // still the last frame counted.
    if (frame && world().frameCount() == frame) Application::Quit(code);
  }
};

struct Limits {
  std::optional<double> seconds;
  std::optional<std::int64_t> frames;
  int fps;
  std::int64_t quitAt;  // 0: never
  std::int64_t expectedFrames;
  int expectedCode;
};
}  // namespace

TEST(HeadlessRun, EndsAtTheFrameOrSecondLimitOrWhenTheGameQuits) {
  // A seconds limit becomes frames through the rate: 20 s at 60 fps is 1200 frames, 0.5 s is 30.
  // The fifth row has both a limit of 600 and a quit at 7, and the earlier one wins with its code
  // 3.
  const std::vector<Limits> cases = {
      {std::nullopt, 600, 60, 0, 600, 0}, {20.0, std::nullopt, 60, 0, 1200, 0},
      {1.0, std::nullopt, 30, 0, 30, 0},  {0.5, std::nullopt, 60, 0, 30, 0},
      {std::nullopt, 600, 60, 7, 7, 3},   {std::nullopt, std::nullopt, 60, 42, 42, 0},
  };
  for (const auto& c : cases) {
    World world;
    auto& q = GameObject::Create("quitter").AddComponent<QuitAt>();
    q.frame = c.quitAt;
    q.code = c.expectedCode;
    LaunchOptions options;
    options.headless = true;
    options.fps = c.fps;
    options.seconds = c.seconds;
    options.frames = c.frames;
    ScriptPlayer script;
    const int code = CreateHeadlessBackend()->Run(world, options, script);
    EXPECT_EQ(world.frameCount(), c.expectedFrames) << "fps " << c.fps << " quit at " << c.quitAt;
    EXPECT_EQ(code, c.expectedCode);
    EXPECT_NEAR(world.unscaledTime(), c.expectedFrames / double(c.fps), 1e-9);
  }
}

TEST(HeadlessRun, DeliversScriptedPressesToTheFrameOfTheirTime) {
  Script::RegisterBuiltInVerbs();
  World world;
  auto& q = GameObject::Create("watcher").AddComponent<QuitAt>();
  LaunchOptions options;
  options.frames = 30;
  auto script = ScriptPlayer::Parse("0.25 press\n", "s.txt");
  // Pointer state is not part of the World, so it is cleared first; a press seen later can then
  // only come from the script.
  Input::SetPointerState({0, 0}, false);
  CreateHeadlessBackend()->Run(world, options, script);
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(q.pointerSeenDown);
  EXPECT_TRUE(Input::Queue().empty()) << "queued events do not outlive their frame";
  Input::SetPointerState({0, 0}, false);
}

TEST(HeadlessRun, RecordsAddressesInTheTraceWithoutOpeningThem) {
  class Opener : public Component {
   public:
    void Start() override { Application::OpenURL("https://example.org/more-games"); }
  };
  int opened = 0;
  SetServices({.openURL = [&opened](const std::string&) {
    ++opened;
    return true;
  }});
  std::vector<std::string> urls;
  // Added before the run because the address is opened in Start, and removed before urls, which it
  // holds by reference, goes away.
  const int listener = Trace::AddListener([&urls](const Trace::Fields& line) {
    if (line["kind"] == "url") urls.push_back(line["url"]);
  });
  World world;
  GameObject::Create("opener").AddComponent<Opener>();
  LaunchOptions options;
  options.frames = 2;
  ScriptPlayer script;
  CreateHeadlessBackend()->Run(world, options, script);
  Trace::RemoveListener(listener);
  EXPECT_EQ(urls, (std::vector<std::string>{"https://example.org/more-games"}));
  EXPECT_EQ(opened, 0);
}
