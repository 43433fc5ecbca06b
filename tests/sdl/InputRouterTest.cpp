/*
 * Feeds hand-built SDL events to an InputRouter and checks what comes out: pointer events in the
 * engine's shared Input queue, the held-button state, and callbacks for back, resize, pause and
 * fullscreen. Mouse, finger and space bar all end up as one pointer, so the tests mix them and
 * count presses and releases. SDL counts y from the top and the engine from the bottom, so
 * expected heights are flipped as height - 1 - y. No window is opened; the router learns its size
 * from SetWindowSize.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Input.h"
#include "platform/sdl/InputRouter.h"

using engine::PointerEvent;
using Type = engine::PointerEvent::Type;

namespace {

// The position is in window pixels with y from the top. An ordinary mouse has which 0; passing
// SDL_TOUCH_MOUSEID marks the event as one SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The modifiers stay zero, so a test that needs Alt or Ctrl sets them on the returned event. A
// non-zero repeat marks a key that is being held.
SDL_Event Key(Uint32 type, SDL_Keycode key, int repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}

// x and y are fractions of the window from 0 to 1, with y from the top, not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

struct InputRouterFixture : ::testing::Test {
  sdl::InputRouter router;
  InputRouterFixture() {
    // The queue and pointer state are static and outlive a test, and some tests end with the
    // pointer still down, so both are reset before each one.
    engine::Input::Queue().clear();
    engine::Input::SetPointerState({0, 0}, false);
    router.SetWindowSize(720, 1280);
  }
  // Moves are left out so that a test can compare the exact order of presses and releases however
  // many moves lie between them.
  std::vector<Type> Types() {
    std::vector<Type> t;
    for (const PointerEvent& e : engine::Input::Queue())
      if (e.type != Type::Move) t.push_back(e.type);
    return t;
  }
};

}  // namespace

TEST_F(InputRouterFixture, MouseClicksArriveWithTheOriginAtTheBottomLeft) {
  router.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 0));
  ASSERT_EQ(engine::Input::Queue().size(), 1u);
  EXPECT_EQ(engine::Input::Queue()[0].type, Type::Down);
  EXPECT_FLOAT_EQ(engine::Input::Queue()[0].position.x, 100);
  EXPECT_FLOAT_EQ(engine::Input::Queue()[0].position.y, 1279) << "the top row of the window";
  EXPECT_TRUE(engine::Input::GetMouseButton());
  router.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 1279));
  EXPECT_FLOAT_EQ(engine::Input::Queue().back().position.y, 0);
  EXPECT_FALSE(engine::Input::GetMouseButton());
}

// A drawable twice as dense as the window (a page on a high-density screen): the mouse's window
// positions are scaled to drawable pixels, while a finger's fractions already are.
TEST_F(InputRouterFixture, OnADenserDrawableMousePositionsAreScaledAndFingersAreNot) {
  router.SetWindowSize(1440, 2560);
  router.SetPointScale(2);
  router.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 0));
  ASSERT_EQ(engine::Input::Queue().size(), 1u);
  EXPECT_FLOAT_EQ(engine::Input::Queue()[0].position.x, 200);
  // The point is scaled before the flip: 0 * 2 = 0, then 2560 - 1 - 0 = 2559.
  EXPECT_FLOAT_EQ(engine::Input::Queue()[0].position.y, 2559);
  router.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 0));
  router.Handle(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f));
  // 0.25 * 1440 = 360, with no factor of 2; applying the point scale here would give 720.
  EXPECT_FLOAT_EQ(engine::Input::Queue().back().position.x, 360);
  EXPECT_FLOAT_EQ(engine::Input::Queue().back().position.y, 2560 - 1 - 1280);
}

TEST_F(InputRouterFixture, SpaceAndMouseHoldOneFingerUntilBothLetGo) {
  router.Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
  router.Handle(Key(SDL_KEYDOWN, SDLK_SPACE, 1));  // key repeat does not press again
  router.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  router.Handle(Key(SDL_KEYUP, SDLK_SPACE));
  EXPECT_TRUE(router.fingerDown()) << "the mouse still holds";
  EXPECT_EQ(Types(), (std::vector<Type>{Type::Down}));
  router.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 10));
  EXPECT_EQ(Types(), (std::vector<Type>{Type::Down, Type::Up}));
  EXPECT_FALSE(engine::Input::GetMouseButton());
}

TEST_F(InputRouterFixture, SpacePressesAtTheScreenCentre) {
  router.Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
  ASSERT_FALSE(engine::Input::Queue().empty());
  // Half of 720 x 1280, set by the fixture.
  EXPECT_FLOAT_EQ(engine::Input::Queue()[0].position.x, 360);
  EXPECT_FLOAT_EQ(engine::Input::Queue()[0].position.y, 640);
}

TEST_F(InputRouterFixture, TouchPressesOnceAndIgnoresItsMouseEchoAndOtherFingers) {
  router.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  router.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 360, 320, SDL_TOUCH_MOUSEID));  // SDL's synthetic echo
  router.Handle(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));
  router.Handle(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
  EXPECT_TRUE(router.fingerDown()) << "lifting a second finger does not release the first";
  ASSERT_EQ(Types(), (std::vector<Type>{Type::Down}));
  EXPECT_FLOAT_EQ(engine::Input::Queue()[0].position.x, 360);
  // 0.25 of 1280 is 320 from the top, which is 959 from the bottom.
  EXPECT_FLOAT_EQ(engine::Input::Queue()[0].position.y, 1280 - 1 - 320);
  router.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
  EXPECT_EQ(Types(), (std::vector<Type>{Type::Down, Type::Up}));
}

TEST_F(InputRouterFixture, LosingFocusReleasesAHeldFinger) {
  router.Handle(Key(SDL_KEYDOWN, SDLK_SPACE));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  router.Handle(focus);
  // The release must come from the focus loss itself, since the key-up may go to another window.
  EXPECT_EQ(Types(), (std::vector<Type>{Type::Down, Type::Up}));
  router.Handle(Key(SDL_KEYUP, SDLK_SPACE));  // the late key-up sends nothing more
  EXPECT_EQ(Types().size(), 2u);
}

TEST_F(InputRouterFixture, EscapeAsksForBackAndResizeReportsTheNewSize) {
  int backs = 0, w = 0, h = 0;
  router.onBack = [&] { ++backs; };
  router.onResize = [&](int nw, int nh) { w = nw, h = nh; };
  router.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 1280;
  resize.window.data2 = 720;
  router.Handle(resize);
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_TRUE(engine::Input::Queue().empty()) << "neither is a pointer event";
}

TEST_F(InputRouterFixture, MinimisingOrLosingFocusPausesTheApplicationUntilBothAreUndone) {
  struct Case {
    std::vector<Uint8> events;
    std::vector<bool> raised;  // the pause states reported, in order
    bool minimised;            // at the end
  };
  // In the fourth case the focus comes back while the window is still minimised, so the pause
  // holds and no false is reported.
  const Case cases[] = {
      {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {true, false}, false},
      {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, {true, false}, false},
      // Minimising takes the focus too: one pause, and it lasts until both came back.
      {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
       {true, false},
       false},
      {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED}, {true}, true},
      {{SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED}, {}, false},  // nothing was paused
  };
  for (const Case& c : cases) {
    // Each case needs its own router: the fourth ends paused, and its state would make the fifth
    // report a resume.
    sdl::InputRouter fresh;
    std::vector<bool> raised;
    fresh.onApplicationPause = [&](bool paused) { raised.push_back(paused); };
    for (const Uint8 event : c.events) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = event;
      EXPECT_TRUE(fresh.Handle(e));
    }
    EXPECT_EQ(raised, c.raised) << c.events.size() << " events from " << int(c.events.front());
    EXPECT_EQ(fresh.minimised(), c.minimised);
  }
}

TEST_F(InputRouterFixture, F11AndAltEnterToggleFullscreenAndPlainEnterDoesNot) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    int toggles;
  };
  // The Ctrl case shows that Enter needs Alt, not just any modifier.
  for (const Case c : {Case{SDLK_F11, KMOD_NONE, 1}, Case{SDLK_RETURN, KMOD_LALT, 1}, Case{SDLK_KP_ENTER, KMOD_RALT, 1},
                       Case{SDLK_RETURN, KMOD_NONE, 0}, Case{SDLK_RETURN, KMOD_LCTRL, 0}}) {
    SCOPED_TRACE(testing::Message() << SDL_GetKeyName(c.key) << " mod " << c.mod);
    int toggles = 0, backs = 0;
    // The callbacks capture this pass's counters, so they are set anew for each case.
    router.onToggleFullscreen = [&] { ++toggles; };
    router.onBack = [&] { ++backs; };
    SDL_Event e = Key(SDL_KEYDOWN, c.key);
    e.key.keysym.mod = c.mod;
    router.Handle(e);
    e.key.repeat = 1;  // a held key toggles once
    router.Handle(e);
    EXPECT_EQ(toggles, c.toggles);
    EXPECT_EQ(backs, 0);
  }
}
