// The window keeps a usable size however it is dragged.
#include "GlFixture.h"
#include "platform/engine/LaunchOptions.h"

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
