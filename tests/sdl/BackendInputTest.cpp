// The window backend's whole input path: SDL events from the queue reach the UI's touch area.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/Application.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Script.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/sdl/Vibration.h"

using namespace engine;

namespace {

// Posts window events at chosen frames, as a player's hand would.
class Hand : public Component {
 public:
  // One scripted event; frame is compared with the world's frame count, so acts may stand in any
  // order and several may share a frame.
  struct Act {
    std::int64_t frame;
    Uint32 type;
    SDL_Keycode key;  // 0: the left mouse button at the window centre; for SDL_WINDOWEVENT its event
  };
  std::vector<Act> acts;
  void Update() override {
    for (const Act& a : acts) {
      if (a.frame != world().frameCount()) continue;
      // Zeroed first, so fields not set below, such as a key's repeat flag, read as 0 and the
      // press looks like a fresh one.
      SDL_Event e{};
      e.type = a.type;
      // Tested ahead of the key, because a window act keeps its window event's number in key and
      // would otherwise go out as a keystroke.
      if (a.type == SDL_WINDOWEVENT) {
        e.window.event = static_cast<Uint8>(a.key);
      } else if (a.key) {
        e.key.keysym.sym = a.key;
      } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = Screen::width() / 2;
        e.button.y = Screen::height() / 2;
      }
      // SDL copies the event into its queue, so the local e may end with this pass of the loop.
      SDL_PushEvent(&e);
    }
  }
};

}  // namespace

// The zero passed to setenv keeps a driver already chosen in the environment; the offscreen and
// dummy ones are only fallbacks.
TEST(WindowBackend, MouseAndSpaceBarPressAndReleaseTheTouchArea) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  LaunchOptions options;
  options.frames = 40;
  options.screenWidth = 360;
  options.screenHeight = 640;
  auto backend = CreateWindowBackend(options);
  ASSERT_NE(backend, nullptr) << "no GL window on the offscreen driver";
  World world;
  auto& area = GameObject::Create("TouchArea").AddComponent<PointerArea>();
  std::vector<std::pair<char, std::int64_t>> log;
  area.onPress.AddListener([&] { log.push_back({'v', world.frameCount()}); });
  area.onRelease.AddListener([&] { log.push_back({'^', world.frameCount()}); });
  auto& hand = GameObject::Create("Hand").AddComponent<Hand>();
  // The mouse alone is down from 5 to 10 and space alone from 15 to 20. Then they overlap: space
  // goes down at 25, the mouse at 27, space lifts at 30 and the mouse at 33. The acts at 27 and 30
  // must log nothing, which leaves one press at 26 and one release at 34.
  hand.acts = {{5, SDL_MOUSEBUTTONDOWN, 0}, {10, SDL_MOUSEBUTTONUP, 0},    {15, SDL_KEYDOWN, SDLK_SPACE},
               {20, SDL_KEYUP, SDLK_SPACE}, {25, SDL_KEYDOWN, SDLK_SPACE}, {27, SDL_MOUSEBUTTONDOWN, 0},
               {30, SDL_KEYUP, SDLK_SPACE}, {33, SDL_MOUSEBUTTONUP, 0}};
  ScriptPlayer script;
  EXPECT_EQ(backend->Run(world, options, script), 0);
  // Posted in a frame's update, an event reaches the next frame's input step.
  const std::vector<std::pair<char, std::int64_t>> expected = {{'v', 6},  {'^', 11}, {'v', 16},
                                                               {'^', 21}, {'v', 26}, {'^', 34}};
  EXPECT_EQ(log, expected) << "space and the mouse together hold one finger until both let go";
  EXPECT_EQ(world.frameCount(), 40);
  EXPECT_EQ(Screen::width(), 360) << "the screen is the window's size";
}

// Hears of the application going to the background and back.
class PauseListener : public Component {
 public:
  std::vector<std::pair<bool, std::int64_t>> heard;
  // Records each call with its frame, so a repeated pause or an early resume would show up as an
  // extra pair.
  void OnApplicationPause(bool paused) override { heard.push_back({paused, world().frameCount()}); }
};

TEST(WindowBackend, MinimisingAndLosingTheFocusPauseTheApplication) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  LaunchOptions options;
  options.frames = 30;
  options.screenWidth = 360;
  options.screenHeight = 640;
  auto backend = CreateWindowBackend(options);
  ASSERT_NE(backend, nullptr) << "no GL window on the offscreen driver";
  World world;
  auto& listener = GameObject::Create("Listener").AddComponent<PauseListener>();
  auto& hand = GameObject::Create("Hand").AddComponent<Hand>();
  // Two reasons to be away overlap. Minimising at 6 comes when the focus is already lost, so it
  // must not pause again, and restoring at 10 must not resume while the focus is still missing;
  // its return at 12 does.
  hand.acts = {{5, SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST},
               {6, SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED},
               {10, SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED},
               {12, SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED}};
  ScriptPlayer script;
  EXPECT_EQ(backend->Run(world, options, script), 0);
  // Unlike the touches above, these carry the frame in which the event was posted: the call comes
  // while the frame count still reads 5 or 12.
  const std::vector<std::pair<bool, std::int64_t>> expected = {{true, 5}, {false, 12}};
  EXPECT_EQ(listener.heard, expected) << "one pause while away, however it went";
  EXPECT_EQ(world.frameCount(), 30) << "the minimised frames still ran";
}

TEST(WindowBackend, AScriptedResizeResizesTheWindow) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  LaunchOptions options;
  options.frames = 10;
  auto backend = CreateWindowBackend(options);
  ASSERT_NE(backend, nullptr);
  World world;
  Script::RegisterBuiltInVerbs();
  ScriptPlayer script = ScriptPlayer::Parse("0 resize 640x480\n", "resize.txt");
  backend->Run(world, options, script);
  EXPECT_EQ(Screen::width(), 640);
  EXPECT_EQ(Screen::height(), 480);
  // Screen is set through static calls, so its size outlives this test's world; left at 640x480 it
  // would carry over to later tests in the same process.
  Screen::SetSize(720, 1280);
}

TEST(Vibration, WithoutHapticsShakesBrieflyAndSaysSoOnce) {
  LogCapture log;
  sdl::Vibration v;  // not opened: no haptic device
  v.Vibrate();
  v.Vibrate();
  int said = 0;
  // The comparison adds 1 for each matching line, so two calls to Vibrate must leave one message
  // in total.
  for (const auto& l : log.lines) said += l.text.find("shaking the screen") != std::string::npos;
  EXPECT_EQ(said, 1);
  float moved = 0;
  // Five steps cover 0.1 s. The largest offset on either axis is kept, since a single step may
  // happen to fall near zero.
  for (int i = 0; i < 5; ++i) {
    const engine::Vector2 d = v.Step(0.02f);
    moved = std::max({moved, std::abs(d.x), std::abs(d.y)});
  }
  EXPECT_GT(moved, 0.5f) << "the view is offset while shaking";
  EXPECT_LE(moved, 2.0f) << "by a gentle buzz, never a jolt";
  // Another 0.6 s, by which time the shake must have run out; the step after it must give exactly
  // zero, not merely a small offset.
  for (int i = 0; i < 30; ++i) v.Step(0.02f);
  EXPECT_FALSE(v.shaking());
  EXPECT_EQ(glm::length(v.Step(0.02f)), 0.0f) << "and still again afterwards";
}
