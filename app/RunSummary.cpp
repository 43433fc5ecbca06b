/*
 * Collects finished levels through a trace listener and prints them on request, in the order they
 * ended.
 */
#include "app/RunSummary.h"

#include <cmath>

#include "platform/engine/Trace.h"

namespace app {

RunSummary::RunSummary() {
  listener_ = engine::Trace::AddListener([this](const engine::Trace::Fields& line) {
    // Other kinds of trace line are ignored, and a missing field falls back to its default.
    if (line.value("kind", "") != "level_end") return;
    levels_.push_back({line.value("level", 0), line.value("cleanliness", 0.0), line.value("won", false)});
  });
}

// The listener holds this object's address, so it must not outlive it.
RunSummary::~RunSummary() { engine::Trace::RemoveListener(listener_); }

// Cleanliness is a fraction, rounded to whole percent: 0.875 prints as 88%.
void RunSummary::Print(std::FILE* out, std::optional<int> coins, const std::string& tracePath) const {
  std::fprintf(out, "Summary: %zu level%s played\n", levels_.size(), levels_.size() == 1 ? "" : "s");
  for (const Level& l : levels_)
    std::fprintf(out, "  level %d: %d%% clean, %s\n", l.level, static_cast<int>(std::lround(l.cleanliness * 100)),
                 l.won ? "won" : "lost");
  if (coins) std::fprintf(out, "Coins: %d\n", *coins);
  if (tracePath.empty())
    std::fprintf(out, "Trace: none (--trace FILE writes one)\n");
  else
    std::fprintf(out, "Trace: %s\n", tracePath.c_str());
}

}  // namespace app
