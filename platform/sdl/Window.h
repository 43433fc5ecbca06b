#pragma once
// The SDL window with its OpenGL 3.3 core context. One at a time; SDL's video subsystem is
// started by Open and stopped by Close.
#include <string>
#include <string_view>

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
  // A windowClass names the window to the desktop (X11's WM_CLASS, Wayland's app id) unless
  // SDL's own variable for it is set; empty: the program's name.
  bool Open(const std::string& title, int width, int height, std::string* error = nullptr,
            const std::string& windowClass = "");
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Size of the GL drawable in pixels (may differ from the window size on high-density screens).
  int drawableWidth() const;
  int drawableHeight() const;
  void Swap();
  SDL_Window* handle() const { return window_; }
  // "offscreen", "x11", ... (the SDL video driver in use).
  std::string videoDriver() const;
  // Desktop fullscreen (the desktop's own mode, no mode switch) or back to the window.
  void SetFullscreen(bool on);
  bool fullscreen() const;
  // The title bar's and task switcher's picture, from a PNG file's bytes; false if it does not
  // decode.
  bool SetIcon(std::string_view png);

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoStarted_ = false;
};

}  // namespace sdl
