#pragma once
// A real GL 3.3 window for renderer tests: SDL's offscreen driver (Mesa's llvmpipe, no X server)
// unless the environment names another.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/Gl.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/Window.h"

struct GlFixture : ::testing::Test {
  sdl::Window window;
  int width = 200, height = 100;

  void OpenWindow(int w, int h) {
    width = w;
    height = h;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    ASSERT_TRUE(window.Open("test", w, h, &error)) << error;
  }
  void Clear(float r, float g, float b) {
    glViewport(0, 0, width, height);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  sdl::Image Read() { return sdl::ReadFramebuffer(width, height); }
};

// Pixel (x, y) with y counted from the bottom, as GL and the engine count it.
inline const std::uint8_t* At(const sdl::Image& img, int x, int y) { return img.Pixel(x, img.height - 1 - y); }
inline bool IsColor(const std::uint8_t* p, int r, int g, int b, int tolerance = 8) {
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}
