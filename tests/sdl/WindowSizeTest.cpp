// The window keeps a usable size however it is dragged, and goes to the whole desktop and back.
#include "GlFixture.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/sdl/WindowIcon.h"

namespace {
struct WindowSize : GlFixture {};
}  // namespace

TEST_F(WindowSize, CannotBeMadeSmallerThanTheSmallestScreenTheGameAccepts) {
  OpenWindow(720, 1280);
  SDL_SetWindowSize(window.handle(), 720, 1);
  int w = 0, h = 0;
  SDL_GetWindowSize(window.handle(), &w, &h);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, engine::kMinScreenSide);
}

TEST_F(WindowSize, GoesFullscreenOnTheDesktopAndBack) {
  OpenWindow(720, 1280);
  window.SetFullscreen(true);
  EXPECT_TRUE(window.fullscreen());
  window.SetFullscreen(false);
  EXPECT_FALSE(window.fullscreen());
}

TEST_F(WindowSize, TakesTheCompiledInIconAndRefusesBrokenBytes) {
  OpenWindow(320, 320);
  EXPECT_TRUE(window.SetIcon(sdl::WindowIconPng()));
  EXPECT_FALSE(window.SetIcon(sdl::WindowIconPng().substr(0, 40)));
}
