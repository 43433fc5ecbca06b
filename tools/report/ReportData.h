#pragma once
// What the report shows, gathered from the game's analytics files and traces.
//
// Each input is one player (a data folder or its analytics file, or a trace of one run); an
// input may carry a name, such as the bot policy that played it. The level funnel and the house
// ads come from the analytics files when any is given, else from the traces, so a run given both
// ways is not counted twice. Cleanliness, time per level and the network ads come from traces
// only, as the analytics file does not hold them. A bot policy's win rate comes from its traces,
// else from its analytics file.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace report {

enum class InputKind { Analytics, Trace, Empty };

struct InputSummary {
  std::string path;  // the file read (a data folder's current analytics file)
  std::string name;  // the policy or player name given with it, or empty
  InputKind kind = InputKind::Empty;
  std::size_t lines = 0;
  std::size_t tornLines = 0;       // cut-off lines of a killed run, skipped
  std::size_t sessions = 0;        // analytics sessions (game launches)
  std::vector<std::string> files;  // every file read, in order (with a folder's rotated ones)
};

struct FunnelRow {
  long long level = 0;
  int playersStarted = 0, playersCompleted = 0, playersFailed = 0;  // distinct inputs
  int starts = 0, completes = 0, fails = 0;                         // attempts
};

// Five-number summary of a sample (quartiles by linear interpolation).
struct Spread {
  std::size_t n = 0;
  double min = 0, q1 = 0, median = 0, q3 = 0, max = 0;
};
Spread SpreadOf(std::vector<double> values);

struct LevelSpread {
  long long level = 0;
  Spread spread;
};

struct AdRow {
  std::string placement;  // a placement name, or a house-ad view (ICON, INTERSTITIAL, ...)
  std::string format;     // interstitial, banner, rewarded video; for house ads the promoted game
  int shown = 0, clicked = 0;
};

struct PolicyRow {
  std::string name;
  int ended = 0, won = 0, falls = 0;
  long long topLevel = 0;             // highest level started
  std::map<long long, int> attempts;  // starts of each level
  bool fromTrace = false;
  // Interstitials (network and house) against the play they came after, from traces: play is
  // game seconds with a level running (first press to level end).
  int interstitials = 0;
  double playSeconds = 0;
  int levelsBeforeFirstInterstitial = -1;  // level ends before the first one; -1: none shown
  double shortestInterstitialGap = -1;     // least play between two; -1: fewer than two
};

struct ReportData {
  std::vector<InputSummary> inputs;
  std::size_t players = 0;  // inputs of the funnel's source
  std::size_t sessions = 0;

  InputKind funnelSource = InputKind::Empty;  // Empty: no level data at all
  std::vector<FunnelRow> funnel;              // by level
  std::vector<LevelSpread> cleanliness;       // 0..1, levels that ended by a fall left out
  std::size_t fallEndsLeftOut = 0;
  std::vector<LevelSpread> levelSeconds;  // first press to level end, game seconds

  std::vector<AdRow> networkAds;  // per placement and format
  InputKind houseAdSource = InputKind::Empty;
  std::vector<AdRow> houseAds;  // per view and promoted game
  std::vector<PolicyRow> policies;
};

// One input to read: a data folder (its analytics file), an analytics file or a trace.
struct InputSpec {
  std::string path;
  std::string name;
};

// Reads every input; throws InputError (JsonLines.h) naming the file and line of the first
// unreadable one.
ReportData ReadReport(const std::vector<InputSpec>& inputs);

}  // namespace report
