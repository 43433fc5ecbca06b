#pragma once
// The SDL window with its OpenGL 3.3 core context. One at a time; SDL's video subsystem is
// started by Open and stopped by Close.
#include <string>

struct SDL_Window;

namespace sdl {

class Window {
 public:
  Window() = default;
  ~Window() { Close(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens a resizable window of width × height pixels with a GL 3.3 core context. Returns false
  // with *error set when SDL, the window or the context cannot be made (nothing is left open).
  bool Open(const std::string& title, int width, int height, std::string* error = nullptr);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Size of the GL drawable in pixels (may differ from the window size on high-density screens).
  int drawableWidth() const;
  int drawableHeight() const;
  void Swap();
  SDL_Window* handle() const { return window_; }
  // "offscreen", "x11", ... (the SDL video driver in use).
  std::string videoDriver() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoStarted_ = false;
};

}  // namespace sdl
