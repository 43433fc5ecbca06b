#pragma once
// Runs the real program in a window on SDL's offscreen driver and reads back its screenshots.
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sdl/Screenshot.h"

struct ProgramResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// A fresh folder under the temporary folder for one test's files.
inline std::filesystem::path TestFolder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("suds-sdl-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// args are appended to the program's path as they are (the tests write them, quoted where needed).
inline ProgramResult RunProgram(const std::string& args) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  ProgramResult r;
  const std::string command = std::string("'") + SUDS_EXE + "' " + args + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int status = ::pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The PNG at path as an image (empty when missing or unreadable).
inline sdl::Image LoadPng(const std::filesystem::path& path) {
  sdl::Image img;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return img;
  img.width = w;
  img.height = h;
  img.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return img;
}
