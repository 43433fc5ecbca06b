#pragma once
// The options the program was started with, as system and scene code may read them. The program
// fills them from its command line once, before the first scene loads; they do not change after.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A picture of the frame shown at `at` seconds of unscaled game time, written to `path` (PNG).
struct ScreenshotRequest {
  std::string path;
  double at = 0;
};

struct LaunchOptions {
  bool headless = false;               // no window: fixed time step, as fast as the machine allows
  int fps = 60;                        // frames per second of the fixed step (headless)
  std::optional<double> seconds;       // end after this much unscaled game time
  std::optional<std::int64_t> frames;  // end after this many frames
  std::optional<std::uint32_t> seed;   // random seed; absent: a fresh seed each launch
  std::string dataDir;                 // persistent data folder; empty: $XDG_DATA_HOME/suds
  std::string scriptPath;              // timed inputs, empty for none
  std::string tracePath;               // trace file, empty for none
  std::string recordPath;              // --record: the run written for replaying, empty for none
  std::string replayPath;              // --replay: a recording played again, empty for none
  int screenWidth = 720;               // window or virtual screen, in pixels
  int screenHeight = 1280;
  std::string serverUrl;                   // product server base address; empty: the settings' own
  std::string consentUrl;                  // consent-configuration endpoint; empty: the built-in one
  bool autoplay = false;                   // a bot plays the game
  std::string autoplayPolicy = "skilled";  // how it plays (skilled, hold, tap, late)
  bool showFps = false;                    // frame-time readout in the window
  std::string windowTitle = "Suds";
  // The window's class: the desktop entry's id, so a dock groups the window with its launcher.
  std::string windowClass = "com.wendrake.suds";
  bool fullscreen = false;                     // --fullscreen: start on the whole desktop (else as prefs.json says)
  std::vector<ScreenshotRequest> screenshots;  // in the order given

  // The options of this run (defaults until the program sets them).
  static const LaunchOptions& Current();
  static void SetCurrent(LaunchOptions options);
};

}  // namespace engine

namespace engine {
// Screen sizes the program accepts from its command line and scripts: each side kMinScreenSide
// to kMaxScreenSide pixels, the long side at most kMaxScreenAspect times the short one. The
// window cannot be made smaller than kMinScreenSide either way.
inline constexpr int kMinScreenSide = 240;
inline constexpr int kMaxScreenSide = 16384;
inline constexpr int kMaxScreenAspect = 4;
// Reads "WIDTHxHEIGHT" within those bounds. False, leaving width and height alone, otherwise.
bool ParseScreenSize(std::string_view text, int& width, int& height);
// Those bounds in words, for messages: "WIDTHxHEIGHT in pixels, ...".
std::string ScreenSizeRule();
}  // namespace engine
