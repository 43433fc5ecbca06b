/*
 * Holds the launch options and the stop signal for the whole process, and checks screen sizes
 * given as text. SetCurrent overwrites, without a lock, the one object Current refers to, so it
 * belongs before any concurrent reader.
 */
#include "platform/engine/LaunchOptions.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/Backend.h"

namespace engine {

namespace {
LaunchOptions& Stored() {
  static LaunchOptions options;
  return options;
}
}  // namespace

const LaunchOptions& LaunchOptions::Current() { return Stored(); }
void LaunchOptions::SetCurrent(LaunchOptions options) { Stored() = std::move(options); }

}  // namespace engine

namespace engine {

std::string ScreenSizeRule() {
  return "WIDTHxHEIGHT in pixels, each side " + std::to_string(kMinScreenSide) + " to " +
         std::to_string(kMaxScreenSide) + " and the long side at most " + std::to_string(kMaxScreenAspect) +
         " times the short one (such as 1280x720)";
}

bool ParseScreenSize(std::string_view text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  const auto number = [](std::string_view s, int& out) {
    // Five digits are enough for the largest side and keep v at 99999 or less, so it cannot
    // overflow.
    if (s.empty() || s.size() > 5) return false;
    int v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    if (v < kMinScreenSide || v > kMaxScreenSide) return false;
    out = v;
    return true;
  };
  int w = 0, h = 0;
  if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
  // Compares without dividing: 1280x320 is exactly 4 to 1 and passes, 1281x320 does not.
  if (std::max(w, h) > kMaxScreenAspect * std::min(w, h)) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace engine

namespace engine {

namespace {
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");
}  // namespace

// Relaxed order is enough because the number publishes no other data; 0 means no stop was
// requested.
void RequestStop(int signalNumber) { g_stopSignal.store(signalNumber, std::memory_order_relaxed); }
int stopSignal() { return g_stopSignal.load(std::memory_order_relaxed); }

}  // namespace engine
