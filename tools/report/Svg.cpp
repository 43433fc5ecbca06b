/*
 * Writes bar and box charts as SVG text, and holds the escaping and number formatting that the
 * page uses too. Each Draw function works out its size from the number of categories, has
 * NiceTicks choose the value axis, and then appends elements from back to front, because later SVG
 * elements cover earlier ones. A y coordinate grows downwards, so a value v in an upright chart
 * lies at y0 - height * v / top. No state is kept between calls, and each Draw function closes the
 * svg element that Open began.
 */
#include "tools/report/Svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace report {

// Makes text fit for both element content and quoted attributes. Bytes and control characters it
// refuses become the replacement character instead of spoiling the page. Call it once per text: a
// second pass would turn &lt; into &amp;lt;.
std::string Escape(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // The cast is needed because plain char may be signed; a byte above 0x7F would then be
    // negative and pass for ASCII in the next test.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
          // XML 1.0 does not allow most control characters, even written as entities. Tab and
          // newline stay; a carriage return is replaced too.
          if (c < 0x20 && c != '\t' && c != '\n')
            out += kReplacement;
          else if (c == 0x7F)
            out += kReplacement;
          else
            out.push_back(static_cast<char>(c));
      }
      ++i;
      continue;
    }
    // A UTF-8 sequence: its length from the lead byte, its code point checked for overlong
    // forms, surrogates and the range end.
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // A stray continuation byte has length 0 and fails here. So does a sequence cut off by the end
    // of the text, which keeps the loop below from reading past it.
    bool valid = length != 0 && i + length <= text.size();
    // Keeps the payload bits of the lead byte; each following byte adds six more. For C3 A9 the
    // lead gives 3, and 3 * 64 + 0x29 makes 0xE9.
    unsigned long point = length == 4 ? c & 0x07 : length == 3 ? c & 0x0F : c & 0x1F;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      point = (point << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length. C0 AF would decode to
    // 0x2F, which is below 0x80 and so is refused as overlong.
    static constexpr unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && point >= kLeast[length] && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF) &&
            point != 0xFFFE && point != 0xFFFF;
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // Skips just one byte, so that the next one gets its own chance as a start: a lone E2 before
      // the letter A costs only the E2, and the A is kept.
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

// snprintf cuts off at the buffer's size, so a huge value is shortened and cannot overrun. The
// decimal mark follows the C locale, and SVG coordinates need it to be a point.
std::string FormatNumber(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Takes a share, not a percentage: 0.754 gives "75%".
std::string FormatPercent(double share) { return FormatNumber(share * 100, 0) + "%"; }

namespace {

constexpr const char* kFont = "font-family=\"DejaVu Sans, Verdana, sans-serif\"";
constexpr const char* kAxisColour = "#555";
constexpr const char* kGridColour = "#e3e3e3";

std::string Px(double v) { return FormatNumber(v, 1); }

// A top for the value axis and a step between its ticks: 1, 2 or 5 times a power of ten, about
// five ticks in all.
struct Ticks {
  double top = 1, step = 1;
};
// For a max of 37, rough is 7.4 and power is 1; 1, 2 and 5 are too small, so the step is 10 and
// the top 40.
Ticks NiceTicks(double max, bool whole) {
  // Written as a negation so that NaN is caught along with zero and negative values; the logarithm
  // below needs a positive number.
  if (!(max > 0)) max = 1;
  const double rough = max / 5;
  const double power = std::pow(10, std::floor(std::log10(rough)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * power;
    if (step >= rough) break;
  }
  // Counts need whole steps, as their labels have no decimals. For a max of 1 the step 0.2 rounds
  // to 0 and is raised to 1; a step of 0 would keep the tick loops from ever ending.
  if (whole) step = std::max(1.0, std::round(step));
  // The small subtraction absorbs rounding error: a quotient a hair above 5 still gives five
  // steps, not six.
  return {std::ceil(max / step - 1e-9) * step, step};
}

// The Draw functions that use this also ask NiceTicks for whole steps when no format is set, so
// that neighbouring ticks do not round to the same label.
Format OrWhole(const Format& format) {
  return format ? format : [](double v) { return FormatNumber(v, 0); };
}

// Starts from 0, so a chart without values, or with none above zero, gives 0, and NiceTicks then
// uses 1.
double DataMax(const BarChart& chart) {
  double max = 0;
  for (const Series& s : chart.series) {
    for (double v : s.values) max = std::max(max, v);
  }
  return max;
}

// The viewBox has the same size as the image, so one unit is one pixel at normal size. The caller
// has to append the closing svg tag.
std::string Open(double width, double height, const std::string& caption) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" + Px(width) + "\" height=\"" + Px(height) +
         "\" viewBox=\"0 0 " + Px(width) + " " + Px(height) + "\" " + kFont + " font-size=\"12\"><title>" +
         Escape(caption) + "</title>\n";
}

// y is the baseline of the text, which is why callers add a few pixels to centre a label on a
// line. The extra attributes go in unescaped and must begin with a space.
std::string Text(double x, double y, const std::string& text, const char* anchor = "middle",
                 const std::string& extra = "") {
  return "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" text-anchor=\"" + anchor + "\" fill=\"#222\"" + extra + ">" +
         Escape(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const char* colour, double width = 1) {
  return "<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" + Px(y2) + "\" stroke=\"" +
         colour + "\" stroke-width=\"" + Px(width) + "\"/>\n";
}

// Negative sizes are raised to 0, since SVG does not allow them. The title inside the rect is what
// browsers show as a tooltip.
std::string Rect(double x, double y, double w, double h, const std::string& fill, const std::string& tip,
                 const std::string& extra = "") {
  return "<rect x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" width=\"" + Px(std::max(w, 0.0)) + "\" height=\"" +
         Px(std::max(h, 0.0)) + "\" fill=\"" + Escape(fill) + "\"" + extra + "><title>" + Escape(tip) +
         "</title></rect>\n";
}

// Coloured squares with the series' names, in a row from (x, y).
std::string Legend(double x, double y, const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out;
  for (const auto& [name, colour] : entries) {
    out += "<rect x=\"" + Px(x) + "\" y=\"" + Px(y - 10) + "\" width=\"12\" height=\"12\" fill=\"" + Escape(colour) +
           "\"/>\n";
    out += Text(x + 17, y, name, "start");
    // Text cannot be measured here, so its width is estimated at 7.2 pixels a byte: "started"
    // moves x by 17 + 50.4 + 22 = 89.4. Names with multi-byte characters get more room than they
    // need.
    x += 17 + 7.2 * static_cast<double>(name.size()) + 22;
  }
  return out;
}

// The value axis of a vertical chart: grid lines, tick labels and the title, from the plot's
// bottom (y0) to its top (y0 - height).
std::string ValueAxisLeft(double left, double right, double y0, double height, const Ticks& ticks, const Format& format,
                          const std::string& title) {
  std::string out;
  // Adding the step repeatedly may land slightly above the top; the extra half step keeps the last
  // tick without letting in another.
  for (double v = 0; v <= ticks.top + ticks.step / 2; v += ticks.step) {
    const double y = y0 - height * v / ticks.top;
    out += Line(left, y, right, y, kGridColour);
    out += Text(left - 6, y + 4, format(v), "end");
  }
  out += Line(left, y0 - height, left, y0, kAxisColour);
  // The rotation centre repeats the text's own position, so the title turns in place; change both
  // together.
  out += Text(16, y0 - height / 2, title, "middle",
              " transform=\"rotate(-90 16 " + Px(y0 - height / 2) + ")\" font-weight=\"bold\"");
  return out;
}

// Category labels under the bands, thinned so that they do not overlap.
std::string CategoryAxisBelow(double left, double band, double y0, const std::vector<std::string>& categories,
                              const std::string& title, double width) {
  std::string out = Line(left, y0, left + band * static_cast<double>(categories.size()), y0, kAxisColour);
  std::size_t longest = 1;
  for (const std::string& c : categories) longest = std::max(longest, c.size());
  const double labelWidth = 7.5 * static_cast<double>(longest) + 6;
  // Draws each label whose index is a multiple of this. With three-character labels the width is
  // 28.5, so bands of 8 pixels give 4, and levels 1 to 100 are labelled 1, 5, 9 and so on.
  const std::size_t every = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(labelWidth / band)));
  for (std::size_t i = 0; i < categories.size(); i += every) {
    out += Text(left + band * (static_cast<double>(i) + 0.5), y0 + 16, categories[i]);
  }
  out += Text(left + (width - left) / 2, y0 + 36, title, "middle", " font-weight=\"bold\"");
  return out;
}

// Layout in pixels for the upright charts. The margins leave 880 - 64 - 16 = 800 for the plot at
// its narrowest.
constexpr double kLeft = 64, kRight = 16, kTop = 40, kBottom = 48, kPlotHeight = 240, kMinWidth = 880;

}  // namespace

std::string DrawColumns(const BarChart& chart) {
  const Format format = OrWhole(chart.format);
  const std::size_t n = chart.categories.size();
  // The bands share 800 pixels until they would get too thin, and then the chart grows wider
  // instead. With three series the least is 16: 20 levels get 40 each, while 100 levels get 16 and
  // a width of 1680.
  const double band = std::max((kMinWidth - kLeft - kRight) / static_cast<double>(std::max<std::size_t>(n, 1)),
                               4.0 * static_cast<double>(chart.series.size()) + 4);
  const double width = kLeft + band * static_cast<double>(n) + kRight;
  const double y0 = kTop + kPlotHeight;
  // A positive maxValue fixes the top; otherwise the highest value decides it.
  const Ticks ticks = NiceTicks(chart.maxValue > 0 ? chart.maxValue : DataMax(chart), !chart.format);

  std::string out = Open(width, y0 + kBottom, chart.caption);
  out += ValueAxisLeft(kLeft, width - kRight, y0, kPlotHeight, ticks, format, chart.valueAxis);
  std::vector<std::pair<std::string, std::string>> legend;
  for (const Series& s : chart.series) legend.emplace_back(s.name, s.color);
  out += Legend(kLeft, 18, legend);
  const double gap = std::min(10.0, band * 0.3);
  const double bar = (band - gap) / static_cast<double>(std::max<std::size_t>(chart.series.size(), 1));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < chart.series.size(); ++k) {
      const Series& s = chart.series[k];
      // A series shorter than the categories counts as 0 for the rest, instead of being read past
      // its end.
      const double v = i < s.values.size() ? s.values[i] : 0;
      // A bar above a fixed top is cut at the plot's edge, while its tooltip still gives the real
      // value.
      const double h = kPlotHeight * std::min(v, ticks.top) / ticks.top;
      const double x = kLeft + band * static_cast<double>(i) + gap / 2 + bar * static_cast<double>(k);
      out += Rect(x, y0 - h, bar, h, s.color,
                  chart.categoryAxis + " " + chart.categories[i] + ": " + format(v) + " " + s.name);
    }
  }
  out += CategoryAxisBelow(kLeft, band, y0, chart.categories, chart.categoryAxis, width);
  return out + "</svg>\n";
}

// Lays the bars on their side, which leaves room for long names. The height grows with the rows;
// the plot's width is fixed, and only labels and notes change the total.
std::string DrawRows(const BarChart& chart) {
  const Format format = OrWhole(chart.format);
  const std::size_t n = chart.categories.size();
  std::size_t longest = 4;
  for (const std::string& c : chart.categories) longest = std::max(longest, c.size());
  const double left = std::min(320.0, 7.2 * static_cast<double>(longest) + 16);
  std::size_t longestNote = 0;
  for (const std::string& note : chart.notes) longestNote = std::max(longestNote, note.size());
  const double plotWidth = 420;
  // The 60 leaves room for the value label past a full bar and the gap before the notes, which are
  // estimated at 7 pixels a byte.
  const double width = left + plotWidth + 60 + 7 * static_cast<double>(longestNote) + kRight;
  const double bar = 16;
  const double band = bar * static_cast<double>(std::max<std::size_t>(chart.series.size(), 1)) + 10;
  const double top = 34;
  const double y0 = top + band * static_cast<double>(n);
  const Ticks ticks = NiceTicks(chart.maxValue > 0 ? chart.maxValue : DataMax(chart), !chart.format);

  std::string out = Open(width, y0 + 46, chart.caption);
  std::vector<std::pair<std::string, std::string>> legend;
  for (const Series& s : chart.series) legend.emplace_back(s.name, s.color);
  out += Legend(left, 16, legend);
  for (double v = 0; v <= ticks.top + ticks.step / 2; v += ticks.step) {
    const double x = left + plotWidth * v / ticks.top;
    out += Line(x, top, x, y0, kGridColour);
    out += Text(x, y0 + 16, format(v));
  }
  out += Line(left, top, left, y0, kAxisColour);
  out += Line(left, y0, left + plotWidth, y0, kAxisColour);
  out += Text(left + plotWidth / 2, y0 + 36, chart.valueAxis, "middle", " font-weight=\"bold\"");
  for (std::size_t i = 0; i < n; ++i) {
    const double y = top + band * static_cast<double>(i) + 5;
    out += Text(left - 8, y + band / 2, chart.categories[i], "end");
    // Follows the right end of the furthest value label in this row, so that the note can keep
    // clear of it.
    double end = left;
    for (std::size_t k = 0; k < chart.series.size(); ++k) {
      const Series& s = chart.series[k];
      const double v = i < s.values.size() ? s.values[i] : 0;
      const double w = plotWidth * std::min(v, ticks.top) / ticks.top;
      const double by = y + bar * static_cast<double>(k);
      out += Rect(left, by, w, bar - 2, s.color, chart.categories[i] + ": " + format(v) + " " + s.name);
      out += Text(left + w + 4, by + bar - 5, format(v), "start", " font-size=\"11\"");
      end = std::max(end, left + w + 4 + 7.0 * static_cast<double>(format(v).size()));
    }
    if (i < chart.notes.size() && !chart.notes[i].empty()) {
      // Notes line up in one column at left + 460 unless a label reaches further. A full bar
      // labelled "100%" ends at left + 452, and the gap of 8 brings it exactly to that column.
      out += Text(std::max(end + 8, left + plotWidth + 40), y + band / 2, chart.notes[i], "start",
                  " fill-opacity=\"0.8\"");
    }
  }
  return out + "</svg>\n";
}

// One box per category: whiskers from lowest to highest, a box between the quartiles and a thick
// line at the median.
std::string DrawBoxes(const BoxChart& chart) {
  const Format format = chart.format ? chart.format : [](double v) { return FormatNumber(v, 1); };
  const std::size_t n = chart.categories.size();
  const double band = std::max((kMinWidth - kLeft - kRight) / static_cast<double>(std::max<std::size_t>(n, 1)), 10.0);
  const double width = kLeft + band * static_cast<double>(n) + kRight;
  const double y0 = kTop + kPlotHeight;
  double max = chart.maxValue;
  if (!(max > 0)) {
    for (const Spread& s : chart.spreads) max = std::max(max, s.max);
  }
  const Ticks ticks = NiceTicks(max, false);
  // Turns a value into a y coordinate and holds it inside the plot, so a value above a fixed
  // maxValue lies on the top edge.
  auto y = [&](double v) { return y0 - kPlotHeight * std::clamp(v, 0.0, ticks.top) / ticks.top; };

  std::string out = Open(width, y0 + kBottom, chart.caption);
  out += ValueAxisLeft(kLeft, width - kRight, y0, kPlotHeight, ticks, format, chart.valueAxis);
  out += Legend(kLeft, 18, {{"middle half (quartiles)", chart.color}});
  out += Line(kLeft + 220, 14, kLeft + 240, 14, "#111", 3) + Text(kLeft + 246, 18, "median", "start");
  out += Line(kLeft + 320, 8, kLeft + 320, 20, kAxisColour) + Text(kLeft + 327, 18, "lowest to highest", "start");
  const double boxWidth = std::min(28.0, band * 0.6);
  // Stops at the shorter of the two lists; a category without a spread keeps its label but gets no
  // box.
  for (std::size_t i = 0; i < n && i < chart.spreads.size(); ++i) {
    const Spread& s = chart.spreads[i];
    const double cx = kLeft + band * (static_cast<double>(i) + 0.5);
    const std::string tip = chart.categoryAxis + " " + chart.categories[i] + ": median " + format(s.median) +
                            ", quartiles " + format(s.q1) + " to " + format(s.q3) + ", lowest " + format(s.min) +
                            ", highest " + format(s.max) + " (" + std::to_string(s.n) + (s.n == 1 ? " run)" : " runs)");
    // The group's title gives the whiskers and the median line the same tooltip as the box, as
    // Line takes none.
    out += "<g><title>" + Escape(tip) + "</title>\n";
    out += Line(cx, y(s.max), cx, y(s.min), kAxisColour);
    out += Line(cx - boxWidth / 4, y(s.max), cx + boxWidth / 4, y(s.max), kAxisColour);
    out += Line(cx - boxWidth / 4, y(s.min), cx + boxWidth / 4, y(s.min), kAxisColour);
    // The rectangle starts at q3 because the larger value has the smaller y. It is at least 1
    // pixel high, so a level with a single run, where the quartiles are equal, still shows a box.
    out += Rect(cx - boxWidth / 2, y(s.q3), boxWidth, std::max(y(s.q1) - y(s.q3), 1.0), chart.color, tip,
                " fill-opacity=\"0.75\" stroke=\"" + std::string(kAxisColour) + "\"");
    // Drawn after the box so that the fill does not cover it.
    out += Line(cx - boxWidth / 2, y(s.median), cx + boxWidth / 2, y(s.median), "#111", 3);
    out += "</g>\n";
  }
  out += CategoryAxisBelow(kLeft, band, y0, chart.categories, chart.categoryAxis, width);
  return out + "</svg>\n";
}

}  // namespace report
