#pragma once
// The report as one self-contained page: inline CSS and SVG, no script, nothing fetched. It is
// XHTML, so it is well-formed XML as well as HTML that any browser opens from the disk. A part
// with nothing to show says "No data" and what input it needs instead of drawing an empty chart.
#include <string>

#include "tools/report/ReportData.h"

namespace report {

struct PageOptions {
  std::string title = "Suds: play report";
  std::string generatedAt;  // shown under the title (the time of writing, in UTC), or empty
};

std::string RenderPage(const ReportData& data, const PageOptions& options = {});

}  // namespace report
