/*
 * Folds analytics files and traces into the tallies behind the report. The lines of each input
 * stream through one collector, which adds them to funnel, ad, spread and policy tallies; the
 * input's index stands for its player. Counts from analytics and from traces are kept apart while
 * reading, because the source to show is known only after the last input. The closing step picks
 * that source and turns the ordered maps into rows, so every input must be added before it runs.
 */
#include "tools/report/ReportData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/sdk/DesktopAnalytics.h"
#include "platform/sdk/TestAds.h"
#include "tools/report/JsonLines.h"

namespace report {

// Takes the values by copy, since it sorts them. A quantile sits at p * (n - 1) in the sorted list
// and is interpolated between its neighbours: for 1, 2, 3, 4 the first quartile is at 0.75, giving
// 1.75, the median is 2.5 and the third quartile 3.25. An empty sample returns n = 0 with zeros,
// which also keeps size() - 1 from wrapping around.
Spread SpreadOf(std::vector<double> values) {
  Spread s;
  s.n = values.size();
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  auto quantile = [&](double p) {
    const double pos = p * static_cast<double>(values.size() - 1);
    const std::size_t lo = static_cast<std::size_t>(std::floor(pos));
    // The upper neighbour is held at the last element; with a single value both neighbours are
    // index 0.
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (pos - static_cast<double>(lo));
  };
  s.min = values.front();
  s.q1 = quantile(0.25);
  s.median = quantile(0.5);
  s.q3 = quantile(0.75);
  s.max = values.back();
  return s;
}

namespace {

constexpr const char* kNoPlacement = "(none named)";

// The sets hold each input once however often it retries a level, while the integers count every
// attempt. An input that starts a level three times adds 1 to started and 3 to starts.
struct LevelCounts {
  std::set<std::size_t> started, completed, failed;  // input indices
  int starts = 0, completes = 0, fails = 0;
};
using FunnelTally = std::map<long long, LevelCounts>;

struct AdCounts {
  int shown = 0, clicked = 0;
};
using AdTally = std::map<std::pair<std::string, std::string>, AdCounts>;

// One name can be given to both a trace and an analytics file, so each source fills its own row
// and only one of them is shown.
struct PolicyTally {
  PolicyRow trace, analytics;
  bool hasTrace = false;
};

// A one-level progression path names the level in decimal; other paths ("GamePlay", 3) repeat
// a start under the scene's name and are not counted again.
std::optional<long long> LevelOf(const nlohmann::json& levels, const LinePlace& at) {
  // A malformed list ends the reading, but a well-formed path that names no level gives nullopt,
  // and the caller passes over it.
  if (!levels.is_array() || levels.empty() || levels.size() > 2)
    at.Fail("\"levels\" is not a list of one or two names");
  for (const nlohmann::json& name : levels) {
    if (!name.is_string()) at.Fail("\"levels\" holds a name that is not a string");
  }
  if (levels.size() != 1) return std::nullopt;
  const std::string& text = levels[0].get_ref<const std::string&>();
  long long level = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
  // The number must use up the whole text: "12" is level 12, while "12a" stops after two
  // characters and is no level.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return level;
}

// The placement a facade log line names ("... Placement Name : LevelComplete").
std::string PlacementIn(const std::string& text) {
  static constexpr std::string_view kMarker = "Placement Name : ";
  const std::size_t at = text.find(kMarker);
  return at == std::string::npos ? std::string(kNoPlacement) : text.substr(at + kMarker.size());
}

// Holds the tallies across all inputs. Add is called once for each input and Finish once at the
// end.
class Collector {
 public:
  void Add(const InputSpec& spec) {
    // Taken before the new summary is appended, so it is that summary's own index.
    const std::size_t player = data_.inputs.size();
    // The reference stays valid through the whole call, because inputs grows only here.
    InputSummary& input = data_.inputs.emplace_back();
    input.name = spec.name;
    input.path = spec.path;
    input.files = {spec.path};
    if (std::filesystem::is_directory(spec.path)) {
      // A data folder: its analytics file and the ones rotated out of it, oldest first.
      input.path = (std::filesystem::path(spec.path) / sdk::DesktopAnalytics::kFileName).string();
      input.files.clear();
      for (const auto& file : sdk::DesktopAnalytics::Files(spec.path)) input.files.push_back(file.string());
      if (input.files.empty()) {
        throw InputError(spec.path + ": a folder without " + sdk::DesktopAnalytics::kFileName +
                         " (not a data folder of the game)");
      }
    }
    // The test must come before the lookup below, which creates the entry; otherwise no name would
    // ever enter the order. Unnamed inputs share the entry of the empty name, which is never put
    // in the order and so gets no row.
    if (!spec.name.empty() && !policies_.count(spec.name)) policyOrder_.push_back(spec.name);
    PolicyTally& policy = policies_[spec.name];
    std::set<std::string> sessions;
    // Lives across all files of this input but not beyond it, so a level left running in one trace
    // cannot be ended by the next.
    TraceState trace;
    for (const std::string& file : input.files) {
      const JsonLinesResult read = ReadJsonLines(file, [&](const nlohmann::json& line, const LinePlace& at) {
        // The first object decides the kind for the whole input, its further files included; later
        // lines are read as that kind and fail if they lack its fields. An input without objects
        // stays Empty.
        if (input.kind == InputKind::Empty) input.kind = Classify(line, at);
        if (input.kind == InputKind::Analytics) {
          sessions.insert(StringField(line, "session", at));
          AddAnalytics(line, at, player, policy.analytics);
        } else {
          AddTrace(line, at, player, policy.trace, trace);
        }
      });
      input.lines += read.lines;
      input.tornLines += read.tornLines;
    }
    input.sessions = sessions.size();
    // Sessions are distinct within an input and then summed, so the same session id in two inputs
    // counts twice.
    data_.sessions += sessions.size();
    if (input.kind == InputKind::Trace) policy.hasTrace = true;
  }

  // Moves the result out at the end, so the collector must not be used afterwards.
  ReportData Finish() {
    auto given = [&](InputKind kind) {
      return std::any_of(data_.inputs.begin(), data_.inputs.end(),
                         [&](const InputSummary& i) { return i.kind == kind; });
    };
    // One analytics input is enough to make analytics the source for funnel, house ads and player
    // count; the levels and house ads of the traces are then not shown. Network ads, cleanliness
    // and times are not affected by the choice.
    const InputKind levelSource = given(InputKind::Analytics) ? InputKind::Analytics
                                  : given(InputKind::Trace)   ? InputKind::Trace
                                                              : InputKind::Empty;
    data_.funnelSource = data_.houseAdSource = levelSource;
    data_.players = static_cast<std::size_t>(std::count_if(
        data_.inputs.begin(), data_.inputs.end(), [&](const InputSummary& i) { return i.kind == levelSource; }));
    const bool analytics = levelSource == InputKind::Analytics;
    // The maps are ordered by level, and this gives the rows their ascending order.
    for (const auto& [level, c] : analytics ? analyticsFunnel_ : traceFunnel_) {
      data_.funnel.push_back({level, static_cast<int>(c.started.size()), static_cast<int>(c.completed.size()),
                              static_cast<int>(c.failed.size()), c.starts, c.completes, c.fails});
    }
    data_.networkAds = Rows(network_);
    data_.houseAds = Rows(analytics ? analyticsHouse_ : traceHouse_);
    for (const auto& [level, values] : cleanliness_) data_.cleanliness.push_back({level, SpreadOf(values)});
    for (const auto& [level, values] : seconds_) data_.levelSeconds.push_back({level, SpreadOf(values)});
    for (const std::string& name : policyOrder_) {
      const PolicyTally& p = policies_[name];
      // The two rows are not added together, as the same run may have produced both.
      PolicyRow row = p.hasTrace ? p.trace : p.analytics;
      row.name = name;
      row.fromTrace = p.hasTrace;
      data_.policies.push_back(row);
    }
    return std::move(data_);
  }

 private:
  // What a trace's earlier lines left open.
  struct TraceState {
    std::optional<long long> level;  // the level started and not yet ended
    double startedAt = 0;
    bool fell = false;
    // An empty interstitial placement means that none was named since the last show. The banner's
    // placement stays in force until another is logged.
    std::string interstitialPlacement, bannerPlacement = kNoPlacement;
    std::pair<std::string, std::string> lastInterstitial{kNoPlacement, "interstitial"};
    // -1 means none yet. The previous values are what a refused show is rolled back to.
    double lastInterstitialPlay = -1, previousInterstitialPlay = -1, previousShortestGap = -1;
  };

  // Play so far: the ended levels' and the running one's.
  static double PlayAt(const PolicyRow& policy, const TraceState& state, double t) {
    // With 50 seconds from ended levels and a level started at t = 200, the play at t = 230 is 80.
    // Between levels the value stands still, so time in menus does not widen a gap.
    return policy.playSeconds + (state.level ? t - state.startedAt : 0.0);
  }

  // Shows at play 40, 100 and 130 give gaps of 60 and 30, and 30 is kept. Play is the policy's
  // total over its traces, but the last show belongs to one trace, so no gap is measured across
  // two of them.
  static void InterstitialShown(PolicyRow& policy, TraceState& state, double t) {
    const double play = PlayAt(policy, state, t);
    if (policy.interstitials++ == 0) policy.levelsBeforeFirstInterstitial = policy.ended;
    // Saved before the values change; this reaches back one show only.
    state.previousInterstitialPlay = state.lastInterstitialPlay;
    state.previousShortestGap = policy.shortestInterstitialGap;
    if (state.lastInterstitialPlay >= 0) {
      const double gap = play - state.lastInterstitialPlay;
      if (policy.shortestInterstitialGap < 0 || gap < policy.shortestInterstitialGap)
        policy.shortestInterstitialGap = gap;
    }
    state.lastInterstitialPlay = play;
  }

  // The SDK refused the show just asked for: it did not happen.
  static void InterstitialNotShown(PolicyRow& policy, TraceState& state) {
    // With no show counted there is nothing to take back, and the count must not go below zero.
    if (policy.interstitials == 0) return;
    // If the refused show was the only one, the next show is the first again and sets the level
    // count anew.
    if (--policy.interstitials == 0) policy.levelsBeforeFirstInterstitial = -1;
    state.lastInterstitialPlay = state.previousInterstitialPlay;
    policy.shortestInterstitialGap = state.previousShortestGap;
  }

  ReportData data_;
  FunnelTally analyticsFunnel_, traceFunnel_;
  AdTally analyticsHouse_, traceHouse_, network_;
  std::map<long long, std::vector<double>> cleanliness_, seconds_;
  std::map<std::string, PolicyTally> policies_;
  std::vector<std::string> policyOrder_;

  static InputKind Classify(const nlohmann::json& line, const LinePlace& at) {
    // The order matters: a line with both fields is taken as analytics.
    if (line.contains("session")) return InputKind::Analytics;
    if (line.contains("frame")) return InputKind::Trace;
    at.Fail("neither an analytics line (no \"session\") nor a trace line (no \"frame\")");
  }

  static std::vector<AdRow> Rows(const AdTally& tally) {
    std::vector<AdRow> rows;
    for (const auto& [key, c] : tally) rows.push_back({key.first, key.second, c.shown, c.clicked});
    return rows;
  }

  // Feeds the funnel and the policy row together, so both see the same starts. A level not seen
  // before begins with zero counts.
  static void Start(FunnelTally& funnel, long long level, std::size_t player, PolicyRow& policy) {
    LevelCounts& c = funnel[level];
    c.started.insert(player);
    ++c.starts;
    policy.topLevel = std::max(policy.topLevel, level);
    ++policy.attempts[level];
  }

  // Does not ask for an earlier start: an end without one still counts in the funnel and in the
  // policy's ended levels.
  static void End(FunnelTally& funnel, long long level, bool won, std::size_t player, PolicyRow& policy) {
    LevelCounts& c = funnel[level];
    (won ? c.completed : c.failed).insert(player);
    ++(won ? c.completes : c.fails);
    ++policy.ended;
    if (won) ++policy.won;
  }

  void AddAnalytics(const nlohmann::json& line, const LinePlace& at, std::size_t player, PolicyRow& policy) {
    const std::string& kind = StringField(line, "kind", at);
    if (kind == "progression") {
      const std::string& status = StringField(line, "status", at);
      if (status != "Start" && status != "Complete" && status != "Fail") at.Fail("unknown status \"" + status + "\"");
      const auto levels = line.find("levels");
      if (levels == line.end()) at.Fail("no \"levels\"");
      const std::optional<long long> level = LevelOf(*levels, at);
      if (!level) return;
      if (status == "Start") {
        Start(analyticsFunnel_, *level, player, policy);
      } else {
        End(analyticsFunnel_, *level, status == "Complete", player, policy);
      }
    } else if (kind == "design") {
      // House ads: "PelkoAds:<Displayed|Clicked>:<platform>:<view>:<game name, colons and all>".
      const std::string& id = StringField(line, "id", at);
      std::vector<std::string> parts;
      std::size_t from = 0;
      // Cuts off the first four parts and leaves the rest whole as the game's name, so
      // "PelkoAds:Clicked:x:ICON:A: B" gives the view ICON and the name "A: B". An id with fewer
      // than four colons is some other event and is ignored.
      while (parts.size() < 4) {
        const std::size_t colon = id.find(':', from);
        if (colon == std::string::npos) return;
        parts.push_back(id.substr(from, colon - from));
        from = colon + 1;
      }
      if (parts[0] != "PelkoAds") return;
      AdCounts& c = analyticsHouse_[{parts[3], id.substr(from)}];
      if (parts[1] == "Displayed") ++c.shown;
      if (parts[1] == "Clicked") ++c.clicked;
    }
  }

  void AddTrace(const nlohmann::json& line, const LinePlace& at, std::size_t player, PolicyRow& policy,
                TraceState& state) {
    const std::string& kind = StringField(line, "kind", at);
    if (kind == "level_start") {
      const long long level = IntegerField(line, "level", at);
      Start(traceFunnel_, level, player, policy);
      state.level = level;
      state.startedAt = NumberField(line, "t", at);
      state.fell = false;
    } else if (kind == "fall") {
      state.fell = true;
      ++policy.falls;
    } else if (kind == "level_end") {
      const long long level = IntegerField(line, "level", at);
      const double cleanliness = NumberField(line, "cleanliness", at);
      End(traceFunnel_, level, BoolField(line, "won", at), player, policy);
      // A level that ended by a fall would pull the cleanliness spread down, so it is only
      // counted. Its time still goes into the seconds below.
      if (state.fell) {
        ++data_.fallEndsLeftOut;
      } else {
        cleanliness_[level].push_back(cleanliness);
      }
      // An empty optional equals no number, so an end without a matching start adds no time.
      if (state.level == level) {
        seconds_[level].push_back(NumberField(line, "t", at) - state.startedAt);
        policy.playSeconds += NumberField(line, "t", at) - state.startedAt;
      }
      // Cleared only after the time was added to playSeconds; from here on PlayAt no longer counts
      // the running level, which would otherwise be in the total twice.
      state.level.reset();
      state.fell = false;
    } else if (kind == "house_ad") {
      const std::string& event = StringField(line, "event", at);
      AdCounts& c = traceHouse_[{StringField(line, "view", at), StringField(line, "name", at)}];
      if (event == "displayed") ++c.shown;
      if (event == "clicked") ++c.clicked;
      // A displayed house interstitial enters the pacing like a network one, but not the network
      // tally.
      if (event == "displayed" && StringField(line, "view", at) == "INTERSTITIAL")
        InterstitialShown(policy, state, NumberField(line, "t", at));
    } else if (kind == "log") {
      const std::string& text = StringField(line, "text", at);
      if (text.find("Show Advertisement Called") != std::string::npos) state.interstitialPlacement = PlacementIn(text);
      if (text.find("Show Banner Called") != std::string::npos) state.bannerPlacement = PlacementIn(text);
    } else if (kind == "sdk" && StringField(line, "sdk", at) == "mediation") {
      const std::string& call = StringField(line, "call", at);
      // The call updates the ad tally per placement; the two lines after it keep the pacing, which
      // covers interstitials only.
      AddMediationCall(call, state);
      if (call == "ShowInterstitial") InterstitialShown(policy, state, NumberField(line, "t", at));
      if (call == "onInterstitialShowFailed") InterstitialNotShown(policy, state);
    }
  }

  // The facade logs the placement just before it calls the SDK, so an ad is counted for the
  // placement named last.
  void AddMediationCall(const std::string& call, TraceState& state) {
    static const std::pair<std::string, std::string> kRewarded{sdk::TestAds::kRewardedPlacement, "rewarded video"};
    if (call == "ShowInterstitial") {
      // Remembered because a later failure or click does not name its placement and is booked on
      // this one. The pending name is then cleared, so a show without a log line of its own goes
      // under the fallback name.
      state.lastInterstitial = {state.interstitialPlacement.empty() ? kNoPlacement : state.interstitialPlacement,
                                "interstitial"};
      state.interstitialPlacement.clear();
      ++network_[state.lastInterstitial].shown;
    } else if (call == "onInterstitialShowFailed") {
      // Takes back the show that was counted when the SDK was called.
      --network_[state.lastInterstitial].shown;
    } else if (call == "onInterstitialClicked") {
      ++network_[state.lastInterstitial].clicked;
    } else if (call == "DisplayBanner") {
      ++network_[{state.bannerPlacement, "banner"}].shown;
    } else if (call == "onBannerClicked") {
      ++network_[{state.bannerPlacement, "banner"}].clicked;
    } else if (call == "ShowRewardedVideo") {
      ++network_[kRewarded].shown;
    } else if (call == "onRewardedVideoShowFailed") {
      --network_[kRewarded].shown;
    } else if (call == "onRewardedVideoClicked") {
      ++network_[kRewarded].clicked;
    }
  }
};

}  // namespace

// Inputs are read in the order given, which also fixes the order of the policies. An InputError
// from any of them passes through, and no partial report is returned.
ReportData ReadReport(const std::vector<InputSpec>& inputs) {
  Collector collector;
  for (const InputSpec& input : inputs) collector.Add(input);
  return collector.Finish();
}

}  // namespace report
