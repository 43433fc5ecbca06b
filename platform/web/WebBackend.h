#pragma once
// The page's frame loop (platform/web/WebBackend.cpp).
#include <string>

#include "platform/engine/Backend.h"

namespace web {

// Opens the canvas's window and hands the frames to the browser; returns at once (the frames go
// on after main has returned). False with *error when the canvas has no WebGL 2 context.
bool Start(engine::World& world, const engine::LaunchOptions& options, engine::ScriptPlayer& script,
           std::string* error);
// The page was hidden (true) or shown again: the game's application pause.
void SetPaused(bool paused);
// The widgets on screen as JSON (sdl::DescribeWidgets), for checks that tap a button.
const char* Widgets();
// The page's own frame times so far as JSON (kind "frame_times"), for checks of the frames.
const char* FrameTimes();

}  // namespace web
