#pragma once
// The closing lines of a run for someone who watched none of it (the headless demo): the levels
// played with their cleanliness, the coins, and where the trace is. It follows the trace's
// level_end lines from the moment it is made.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace app {

class RunSummary {
 public:
  RunSummary();
  ~RunSummary();
  RunSummary(const RunSummary&) = delete;
  RunSummary& operator=(const RunSummary&) = delete;

  // coins: the progress record's at the end, when there is one; tracePath empty: no trace.
  void Print(std::FILE* out, std::optional<int> coins, const std::string& tracePath) const;

 private:
  struct Level {
    int level = 0;
    double cleanliness = 0;
    bool won = false;
  };
  std::vector<Level> levels_;
  int listener_ = 0;
};

}  // namespace app
