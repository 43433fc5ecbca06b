#pragma once
// The game's icon as a PNG file's bytes, drawn at build time (tools/creatives) and compiled in,
// so the window has it wherever the program is installed.
#include <string_view>

namespace sdl {
std::string_view WindowIconPng();
}  // namespace sdl
