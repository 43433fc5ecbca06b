#include "platform/sdl/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#ifdef SUDS_SANITIZE
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

#include "platform/engine/ImageDecoder.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/sdl/Gl.h"

namespace sdl {

#ifdef SUDS_SANITIZE
namespace {
// Under the leak checker: the GL driver's libraries stay loaded until the process ends, so that
// what they keep at exit is reported under their names (and suppressed by them) instead of as
// frames of an unloaded, unknown module.
void PinDriverLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        for (const char* driver : {"dri", "gallium", "LLVM", "GLX", "EGL", "glapi"})
          if (name.find(driver) != std::string::npos) {
            static_cast<std::vector<std::string>*>(out)->push_back(name);
            break;
          }
        return 0;
      },
      &names);
  for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace
#endif

bool Window::Open(const std::string& title, int width, int height, std::string* error, const std::string& windowClass) {
  Close();
  // This SDL reads the class only from its environment variables, when it makes the window; one
  // the user set is kept. The game opens its window at start-up, before it starts other threads.
  if (!windowClass.empty()) {
    ::setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 0);
  }
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    Close();
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video could not start");
  videoStarted_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlContext.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlContext.minor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      kGlContext.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#ifdef __EMSCRIPTEN__
  // A page's canvas has the screen's own pixels (CSS size × the device pixel ratio): sharp on a
  // phone. Mouse positions stay in CSS pixels (InputRouter::SetPointScale).
  constexpr Uint32 kDensity = SDL_WINDOW_ALLOW_HIGHDPI;
#else
  constexpr Uint32 kDensity = 0;
#endif
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | kDensity);
  if (!window_) return fail("SDL window could not be created");
  // Dragged to a sliver, the game would have no room to draw its belt or its menus.
  SDL_SetWindowMinimumSize(window_, engine::kMinScreenSide, engine::kMinScreenSide);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_)
    return fail(std::string(kGlContext.es ? "OpenGL ES " : "OpenGL ") + std::to_string(kGlContext.major) + "." +
                std::to_string(kGlContext.minor) + " context could not be created");
#ifdef SUDS_SANITIZE
  PinDriverLibraries();
#endif
  // Vsync where the driver has it; the frame loop does not depend on it.
  SDL_GL_SetSwapInterval(1);
  return true;
}

void Window::Close() {
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
}

int Window::drawableWidth() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::Swap() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  // SDL's offscreen driver presents nothing, so the software rasteriser never flushes and keeps
  // every frame's commands and buffer copies: 1.6 GB after 3,600 frames. After a real swap this
  // is free.
  glFlush();
}

void Window::SetFullscreen(bool on) {
  if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool Window::SetIcon(std::string_view png) {
  if (!window_) return false;
  engine::DecodedImage image = engine::DecodeImage(png, 1024);
  if (!image.ok()) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                            image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  SDL_SetWindowIcon(window_, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
  return true;
}

std::string Window::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

}  // namespace sdl
