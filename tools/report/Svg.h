#pragma once
// Charts as inline SVG, well-formed XML that a browser shows inside an HTML page without any
// script: vertical bars in groups (one bar per series in each category), horizontal bars, and
// box plots. Every bar and box carries a <title> with its exact numbers, which browsers show as
// a tooltip. All text goes through Escape.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/report/ReportData.h"

namespace report {

// Text made safe for XML and HTML content and attribute values: & < > " ' escaped, control
// characters and bytes that are not UTF-8 replaced by U+FFFD.
std::string Escape(std::string_view text);

// Numbers as the page writes them.
std::string FormatNumber(double value, int decimals = 0);
std::string FormatPercent(double share);  // 0.853 -> "85%"

using Format = std::function<std::string(double)>;

struct Series {
  std::string name;
  std::string color;           // CSS colour
  std::vector<double> values;  // one per category
};

struct BarChart {
  std::string caption;  // read out by screen readers
  std::vector<std::string> categories;
  std::vector<Series> series;
  std::string categoryAxis, valueAxis;  // axis titles
  double maxValue = 0;                  // top of the value axis; 0: from the data
  Format format;                        // tick and value labels (default: whole numbers)
  std::vector<std::string> notes;       // horizontal bars: a note after each category's bars
};
std::string DrawColumns(const BarChart& chart);  // vertical bars
std::string DrawRows(const BarChart& chart);     // horizontal bars

struct BoxChart {
  std::string caption;
  std::vector<std::string> categories;
  std::vector<Spread> spreads;  // one per category
  std::string categoryAxis, valueAxis;
  std::string color;
  double maxValue = 0;  // 0: from the data
  Format format;
};
std::string DrawBoxes(const BoxChart& chart);

}  // namespace report
