/*
 * Turns the gathered report data into one HTML page with its style and charts inline. Small
 * helpers wrap text, tables and figures in markup; each section builder returns its heading
 * followed by either a note with charts and numbers or a line saying why there is no data. Plain
 * text is escaped in the helpers, while finished markup, such as a chart or a folded table, is
 * passed on as it is, so the two must not be mixed up. The page itself is the sections joined in a
 * fixed order, and nothing is kept between calls.
 */
#include "tools/report/ReportPage.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <set>

#include "tools/report/Svg.h"

namespace report {

namespace {

// Shared by several charts, so that a colour keeps its meaning: the green of completed levels also
// marks levels won and cleanliness.
constexpr const char* kStarted = "#4e79a7";
constexpr const char* kCompleted = "#59a14f";
constexpr const char* kFailed = "#e15759";
constexpr const char* kShown = "#76b7b2";
constexpr const char* kClicked = "#f28e2b";

// Goes into the page unescaped. The class names here must match those the helpers below write:
// note, nodata, summary, figure and text.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", Verdana, sans-serif; color: #222; background: #fafafa; margin: 24px auto;
       max-width: 1100px; padding: 0 16px; }
h1 { font-size: 24px; margin-bottom: 4px; }
h2 { font-size: 18px; margin: 32px 0 4px; border-bottom: 1px solid #ccc; padding-bottom: 4px; }
p.note { color: #555; margin: 4px 0 10px; font-size: 13px; }
p.nodata { color: #777; font-style: italic; border: 1px dashed #bbb; padding: 16px; background: #fff; }
.figure { overflow-x: auto; background: #fff; border: 1px solid #e0e0e0; padding: 8px; }
table { border-collapse: collapse; font-size: 13px; margin: 8px 0; background: #fff; }
th, td { border: 1px solid #ddd; padding: 3px 8px; text-align: right; }
th { background: #f0f0f0; } td.text, th.text { text-align: left; }
details { margin: 6px 0; } summary { cursor: pointer; color: #345; font-size: 13px; }
.summary { font-size: 15px; margin: 10px 0; }
)";

// The text goes through Escape, so it must be plain text and not markup; the tag and class are
// written as they are. Without a class the attribute is left out.
std::string Tag(const char* tag, const std::string& text, const char* cls = nullptr) {
  std::string open = std::string("<") + tag;
  if (cls) open += std::string(" class=\"") + cls + "\"";
  return open + ">" + Escape(text) + "</" + tag + ">\n";
}

// A part's heading, with an id to link to (report.html#funnel).
std::string Heading(const char* id, const std::string& text) {
  // The id is not escaped, so callers pass plain literals, and each must be used once on the page
  // for links to work.
  return std::string("<h2 id=\"") + id + "\">" + Escape(text) + "</h2>\n";
}

std::string NoData(const std::string& why) { return Tag("p", "No data: " + why, "nodata"); }

// Takes finished SVG markup, which must not be escaped. The surrounding box scrolls sideways when
// a chart is wider than the page.
std::string Figure(const std::string& svg) { return "<div class=\"figure\">\n" + svg + "</div>\n"; }

// A table: the first textColumns columns are text, the others numbers.
std::string Table(const std::vector<std::string>& head, const std::vector<std::vector<std::string>>& rows,
                  std::size_t textColumns = 1) {
  // Every cell is escaped here, so callers pass raw names and numbers. Rows are not checked
  // against the head: each must have as many cells as it, in the same order.
  std::string out = "<table>\n<tr>";
  for (std::size_t i = 0; i < head.size(); ++i)
    out += std::string(i < textColumns ? "<th class=\"text\">" : "<th>") + Escape(head[i]) + "</th>";
  out += "</tr>\n";
  for (const auto& row : rows) {
    out += "<tr>";
    for (std::size_t i = 0; i < row.size(); ++i)
      out += std::string(i < textColumns ? "<td class=\"text\">" : "<td>") + Escape(row[i]) + "</td>";
    out += "</tr>\n";
  }
  return out + "</table>\n";
}

// The summary is plain text and gets escaped, but the body is markup, usually from Table.
std::string Details(const std::string& summary, const std::string& body) {
  return "<details><summary>" + Escape(summary) + "</summary>\n" + body + "</details>\n";
}

// A dash stands for a share of nothing, which keeps "no attempts" apart from 0 percent and avoids
// a division by zero. The cast keeps 3 of 4 at 0.75 instead of an integer 0.
std::string Share(int part, int whole) { return whole > 0 ? FormatPercent(static_cast<double>(part) / whole) : "–"; }

const char* SourceName(InputKind kind) {
  switch (kind) {
    case InputKind::Analytics: return "the analytics files";
    case InputKind::Trace: return "the traces";
    // Leaves the switch for the fallback below, so a report without any source still gets a word
    // in its notes.
    case InputKind::Empty: break;
  }
  return "nothing";
}

// The first three columns are text, hence the 3 passed to Table.
std::string Inputs(const ReportData& data) {
  std::vector<std::vector<std::string>> rows;
  for (const InputSummary& input : data.inputs) {
    const char* kind = input.kind == InputKind::Analytics ? "analytics"
                       : input.kind == InputKind::Trace   ? "trace"
                                                          : "empty";
    rows.push_back({input.path, input.name.empty() ? "–" : input.name, kind, std::to_string(input.lines),
                    std::to_string(input.sessions), std::to_string(input.tornLines)});
  }
  return Details("Inputs (" + std::to_string(data.inputs.size()) + ")",
                 Table({"file", "name", "kind", "lines", "sessions", "cut-off lines skipped"}, rows, 3));
}

// Adds up attempts over all levels, not players, so a level played three times gives three starts.
std::string Summary(const ReportData& data) {
  int starts = 0, completes = 0, fails = 0;
  for (const FunnelRow& r : data.funnel) {
    starts += r.starts;
    completes += r.completes;
    fails += r.fails;
  }
  std::string text = std::to_string(data.players) + (data.players == 1 ? " player" : " players") + " · " +
                     std::to_string(data.sessions) + " analytics sessions";
  // The first and last row give the level range, which needs a funnel that is not empty and is
  // sorted by level.
  if (!data.funnel.empty()) {
    text += " · levels " + std::to_string(data.funnel.front().level) + " to " +
            std::to_string(data.funnel.back().level) + " · " + std::to_string(starts) + " level starts, " +
            std::to_string(completes) + " completed, " + std::to_string(fails) + " failed";
  }
  std::size_t torn = 0;
  for (const InputSummary& input : data.inputs) torn += input.tornLines;
  if (torn > 0) text += " · " + std::to_string(torn) + " cut-off lines of killed runs skipped";
  return Tag("p", text, "summary");
}

// The chart shows distinct players, while the table folded below it adds the attempts behind them.
std::string Funnel(const ReportData& data) {
  std::string out = Heading("funnel", "Level funnel");
  if (data.funnel.empty()) {
    return out + NoData("no level was started in the inputs (give data folders or traces of runs that played)");
  }
  out +=
      Tag("p",
          "Players who started, completed and failed each level (from " + std::string(SourceName(data.funnelSource)) +
              "); a player who failed a level and then won it counts in both. Where the blue bars drop, players stop.",
          "note");
  BarChart chart;
  chart.caption = "Level funnel: players who started, completed and failed each level";
  chart.categoryAxis = "level";
  chart.valueAxis = "players";
  // The order matters: the loop below fills the series by index, 0 started, 1 completed, 2 failed.
  // Each row adds one category and one value to every series, which keeps them aligned.
  chart.series = {{"started", kStarted, {}}, {"completed", kCompleted, {}}, {"failed", kFailed, {}}};
  std::vector<std::vector<std::string>> rows;
  for (const FunnelRow& r : data.funnel) {
    chart.categories.push_back(std::to_string(r.level));
    chart.series[0].values.push_back(r.playersStarted);
    chart.series[1].values.push_back(r.playersCompleted);
    chart.series[2].values.push_back(r.playersFailed);
    // The last column divides by the ended attempts, not by the starts, so an attempt broken off
    // does not count as lost: 5 starts with 3 won and 1 lost give 3 of 4.
    rows.push_back({std::to_string(r.level), std::to_string(r.playersStarted), std::to_string(r.playersCompleted),
                    std::to_string(r.playersFailed), std::to_string(r.starts), std::to_string(r.completes),
                    std::to_string(r.fails), Share(r.completes, r.completes + r.fails)});
  }
  out += Figure(DrawColumns(chart));
  return out + Details("The funnel in numbers", Table({"level", "players started", "completed", "failed", "attempts",
                                                       "won", "lost", "won of ended"},
                                                      rows));
}

// How often the bots met a full-screen ad, against the play between them.
std::string Pacing(const ReportData& data) {
  std::vector<std::vector<std::string>> rows;
  for (const PolicyRow& p : data.policies) {
    // Analytics rows hold no play time or interstitials, and their zeros would read as a run
    // without ads.
    if (!p.fromTrace) continue;
    const double minutes = p.playSeconds / 60;
    // With 6 interstitials, 12 levels ended and 360 seconds of play, the rates are 0.5 per level
    // and 1 per minute. A rate without levels or play to divide by becomes a dash, and so do the
    // two values that are -1 when there was no first show or no second one.
    rows.push_back({p.name, std::to_string(p.interstitials), std::to_string(p.ended),
                    p.ended > 0 ? FormatNumber(static_cast<double>(p.interstitials) / p.ended, 2) : "–",
                    FormatNumber(minutes, 1), minutes > 0 ? FormatNumber(p.interstitials / minutes, 2) : "–",
                    p.levelsBeforeFirstInterstitial >= 0 ? std::to_string(p.levelsBeforeFirstInterstitial) : "–",
                    p.shortestInterstitialGap >= 0 ? FormatNumber(p.shortestInterstitialGap, 0) + " s" : "–"});
  }
  // The caller appends the result unchecked, so an empty string drops the note and table from the
  // page.
  if (rows.empty()) return {};
  return Tag("p",
             "Interstitials (network and house) each named run was shown, per level ended and per minute of play "
             "(a level running, from its first press to its end), the levels ended before the first one, and the "
             "least play between two.",
             "note") +
         Table({"policy", "interstitials", "levels ended", "per level", "minutes of play", "per minute",
                "levels before the first", "least play between two"},
               rows);
}

// Builds up to three parts: the win rate, the ad pacing of the traced runs, and the attempts per
// level. The last two are left out when there is nothing to show in them.
std::string Policies(const ReportData& data) {
  std::string out = Heading("policies", "Bot policies: levels won");
  if (data.policies.empty()) {
    return out + NoData("no named runs (give the bots' runs as POLICY=PATH, as make report does)");
  }
  out += Tag("p", "Share of the levels each named run ended that it won (a lost level is played again).", "note");
  BarChart chart;
  chart.caption = "Levels won per bot policy";
  chart.valueAxis = "levels won, of levels ended";
  // Fixes the scale at the whole, so bars can be compared between reports and a best rate of 0.4
  // does not fill the width.
  chart.maxValue = 1;
  chart.format = [](double v) { return FormatPercent(v); };
  chart.series = {{"won", kCompleted, {}}};
  for (const PolicyRow& p : data.policies) {
    chart.categories.push_back(p.name);
    // A run that ended no level gets a zero bar to keep values and categories aligned; its note,
    // "0 of 0 won", tells it from a run that lost everything.
    chart.series[0].values.push_back(p.ended > 0 ? static_cast<double>(p.won) / p.ended : 0);
    std::string note =
        std::to_string(p.won) + " of " + std::to_string(p.ended) + " won · top level " + std::to_string(p.topLevel);
    // Falls are counted from traces only, so for an analytics row the number would be a misleading
    // 0.
    if (p.fromTrace) note += " · " + std::to_string(p.falls) + (p.falls == 1 ? " fall" : " falls");
    chart.notes.push_back(note);
  }
  out += Figure(DrawRows(chart));
  out += Pacing(data);

  // The difficulty curve as the bots meet it: a level that takes a policy many attempts is hard
  // for that way of playing.
  static constexpr const char* kPalette[] = {"#4e79a7", "#e15759", "#f28e2b", "#59a14f",
                                             "#b07aa1", "#76b7b2", "#edc948", "#9c755f"};
  // The union of the levels any run started, in ascending order, so that all runs share one axis.
  std::set<long long> levels;
  for (const PolicyRow& p : data.policies) {
    for (const auto& entry : p.attempts) levels.insert(entry.first);
  }
  // Runs may have ended no level and started none either; the win rate drawn above then stands
  // alone.
  if (levels.empty()) return out;
  BarChart attempts;
  attempts.caption = "Attempts per level, per named run";
  attempts.categoryAxis = "level";
  attempts.valueAxis = "attempts";
  for (long long level : levels) attempts.categories.push_back(std::to_string(level));
  for (std::size_t i = 0; i < data.policies.size(); ++i) {
    const PolicyRow& p = data.policies[i];
    // The palette has eight colours and repeats, so the ninth run has the colour of the first. The
    // reference is used only until the next series is appended, which may move the earlier ones.
    Series& s = attempts.series.emplace_back(Series{p.name, kPalette[i % std::size(kPalette)], {}});
    for (long long level : levels) {
      // A level this run never started gets 0 and is not skipped; skipping it would shift the
      // later bars to the wrong level.
      const auto it = p.attempts.find(level);
      s.values.push_back(it == p.attempts.end() ? 0 : it->second);
    }
  }
  out +=
      Tag("p", "Attempts per level by each named run: where a bar rises, that level is hard for that way of playing.",
          "note");
  return out + Figure(DrawColumns(attempts));
}

// The chart comes by value: the caller sets caption, colour, scale and format, and this adds the
// levels and spreads to its own copy. Only heading and reason appear when there are no levels.
std::string Boxes(const char* id, const std::string& heading, const std::string& note,
                  const std::vector<LevelSpread>& levels, BoxChart chart) {
  std::string out = Heading(id, heading);
  if (levels.empty()) return out + NoData("no level ended in the traces (run the game with --trace FILE)");
  out += Tag("p", note, "note");
  for (const LevelSpread& l : levels) {
    // Category and spread are added in pairs, so the box at an index belongs to the level at the
    // same index.
    chart.categories.push_back(std::to_string(l.level));
    chart.spreads.push_back(l.spread);
  }
  chart.categoryAxis = "level";
  return out + Figure(DrawBoxes(chart));
}

// Serves both network and house ads, whose rows have the same shape. The two column heads say what
// placement and format stand for in each case, and why is shown when there are no rows.
std::string Ads(const char* id, const std::string& heading, const std::string& note, const std::vector<AdRow>& ads,
                const std::string& why, const char* placementHead, const char* formatHead) {
  std::string out = Heading(id, heading);
  if (ads.empty()) return out + NoData(why);
  out += Tag("p", note, "note");
  BarChart chart;
  chart.caption = heading;
  chart.valueAxis = "ads";
  chart.series = {{"shown", kShown, {}}, {"clicked", kClicked, {}}};
  std::vector<std::vector<std::string>> rows;
  for (const AdRow& ad : ads) {
    // Both parts are needed in the label, since one placement can have rows for several formats.
    chart.categories.push_back(ad.placement + " · " + ad.format);
    chart.series[0].values.push_back(ad.shown);
    chart.series[1].values.push_back(ad.clicked);
    // The share is clicks over shows; a row with clicks but no shows gets a dash.
    rows.push_back(
        {ad.placement, ad.format, std::to_string(ad.shown), std::to_string(ad.clicked), Share(ad.clicked, ad.shown)});
  }
  out += Figure(DrawRows(chart));
  return out + Table({placementHead, formatHead, "shown", "clicked", "clicked of shown"}, rows, 2);
}

}  // namespace

// Joins the sections in their reading order. Each section copes with empty data by itself, so the
// page is complete even for a report without inputs.
std::string RenderPage(const ReportData& data, const PageOptions& options) {
  std::string out =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
      "<title>" +
      Escape(options.title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  out += Tag("h1", options.title);
  // An empty time leaves the line out, and the page then depends on the data and title alone.
  if (!options.generatedAt.empty()) out += Tag("p", "Written " + options.generatedAt, "note");
  out += Summary(data) + Inputs(data);
  out += Funnel(data);
  out += Policies(data);

  BoxChart clean;
  clean.caption = "Cleanliness per level";
  clean.valueAxis = "cleanliness";
  clean.color = kCompleted;
  // Cleanliness is a share, so the axis always ends at 1. The time chart below sets no maximum, as
  // seconds have no natural limit.
  clean.maxValue = 1;
  clean.format = [](double v) { return FormatPercent(v); };
  std::string cleanNote =
      "Share of the plates' dirt washed off, per level end: the box spans the middle half of the runs.";
  // Said only when it applies, because these ends make the funnel's failures exceed the sample of
  // the boxes.
  if (data.fallEndsLeftOut > 0) {
    cleanNote += " " + std::to_string(data.fallEndsLeftOut) +
                 " level ends by a fall (cleanliness 0) are left out; they count as failed in the funnel.";
  }
  out += Boxes("cleanliness", "Cleanliness per level", cleanNote, data.cleanliness, clean);

  BoxChart time;
  time.caption = "Time per level";
  time.valueAxis = "seconds";
  time.color = kStarted;
  // The choice is made for each value: 9.6 is formatted with 1 and 12.3 with 0, and both get the
  // unit.
  time.format = [](double v) { return FormatNumber(v, v < 10 ? 1 : 0) + " s"; };
  out +=
      Boxes("time", "Time per level", "Game seconds from a level's first press to its end.", data.levelSeconds, time);

  out += Ads("ads", "Network ads per placement",
             "Interstitials, banners and rewarded videos of the mediation SDK, by the placement that asked for them "
             "(from the traces).",
             data.networkAds, "no ad was shown in the traces (run the game with --trace FILE)", "placement", "format");
  // The source is named here because house ads can come from either kind of input, while the
  // network ads above come from traces only.
  out +=
      Ads("house-ads", "House ads per view",
          "House ads shown and clicked, by view and promoted game (from " +
              std::string(SourceName(data.houseAdSource)) + ").",
          data.houseAds, "no house ad was shown (they need a product server: --server URL)", "view", "promoted game");
  return out + "</body>\n</html>\n";
}

}  // namespace report
