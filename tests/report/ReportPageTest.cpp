// The page is well-formed XML (parsed by libxml2 without recovery), escapes every text that came
// from the inputs, carries the fixture's numbers into its charts, and says "No data" for what
// is missing.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

#include "tools/report/ReportPage.h"
#include "tools/report/Svg.h"

namespace {

// Renders report pages from hand-built data, parses them as strict XML and compares the text found
// at XPath expressions with what the data should produce. XmlPage does the parsing in its
// constructor, and each page test asserts that its document exists before it selects anything.
// Selected text has its entities decoded, so an input that was escaped properly comes back exactly
// as it went in. Fixture fills every chart, while the no-data test passes a nearly empty report,
// and the last test checks the escaping on its own.
struct XmlPage {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc{nullptr, xmlFreeDoc};
  std::string errors;

  explicit XmlPage(const std::string& text) {
    // The lambda captures nothing, so it can serve as a C callback; the page reaches it through
    // the context pointer.
    xmlSetStructuredErrorFunc(this, [](void* self, xmlError* e) {
      static_cast<XmlPage*>(self)->errors += std::to_string(e->line) + ": " + (e->message ? e->message : "?");
    });
    // Without the recover option a page that is not well-formed gives a null document, and NONET
    // keeps the parser from fetching anything named in the page.
    doc.reset(xmlReadMemory(text.data(), static_cast<int>(text.size()), "report.html", "UTF-8", XML_PARSE_NONET));
    // The handler outlives this constructor unless it is reset, and would then keep pointing at a
    // page that may be gone.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
  }

  // The text of every node the XPath expression selects (h: XHTML, s: SVG).
  std::vector<std::string> Select(const char* expression) const {
    std::vector<std::string> out;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(doc.get()),
                                                                             xmlXPathFreeContext);
    // XPath 1.0 ignores the page's default namespace, so an unprefixed name such as title would
    // select nothing. These prefixes belong to the expressions and need not appear in the page.
    xmlXPathRegisterNs(context.get(), BAD_CAST "h", BAD_CAST "http://www.w3.org/1999/xhtml");
    xmlXPathRegisterNs(context.get(), BAD_CAST "s", BAD_CAST "http://www.w3.org/2000/svg");
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(BAD_CAST expression, context.get()), xmlXPathFreeObject);
    // An expression that yields a number or a string has no node set and gives an empty list.
    if (!result || !result->nodesetval) return out;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
      out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      // The content is a fresh buffer that the caller must free, which is done only after it was
      // copied into the list.
      xmlFree(text);
    }
    return out;
  }
};

bool Contains(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts) {
    if (t.find(part) != std::string::npos) return true;
  }
  return false;
}

report::ReportData Fixture() {
  // Holds all five characters that Escape replaces, and goes into a path, an ad and a policy name.
  const std::string hostile = "<script>alert(\"x\")</script> & 'Co'";
  report::ReportData d;
  d.inputs = {{"/data/" + hostile, "skilled", report::InputKind::Analytics, 9, 1, 2, {}},
              {"/data/t.jsonl", "skilled", report::InputKind::Trace, 30, 0, 0, {}}};
  d.players = 1;
  d.sessions = 2;
  d.funnelSource = d.houseAdSource = report::InputKind::Analytics;
  d.funnel = {{1, 4, 3, 2, 6, 3, 3}, {2, 3, 3, 0, 3, 3, 0}};
  d.cleanliness = {{1, report::SpreadOf({0.5, 0.75, 1.0})}, {2, report::SpreadOf({0.9})}};
  d.levelSeconds = {{1, report::SpreadOf({8, 12})}};
  d.networkAds = {{"LevelComplete", "interstitial", 5, 1}};
  d.houseAds = {{"ICON", hostile, 3, 0}};
  // The first policy won 3 of 4, which the chart shows as 75%. The second has no entry for level
  // 2, which must appear as 0 attempts and not be left out.
  d.policies = {{"skilled", 4, 3, 1, 2, {{1, 1}, {2, 3}}, true}, {hostile, 2, 0, 0, 1, {{1, 2}}, false}};
  return d;
}

TEST(ReportPage, IsWellFormedAndEscapesWhatCameFromTheInputs) {
  const XmlPage page(report::RenderPage(Fixture(), {"Night <build> & co", "2026-12-24 23:00 UTC"}));
  ASSERT_TRUE(page.doc) << page.errors;
  EXPECT_EQ(page.errors, "");
  // Markup that slipped through as an element could land in either namespace, so both are
  // searched.
  EXPECT_TRUE(page.Select("//h:script | //s:script").empty());
  EXPECT_EQ(page.Select("/h:html/h:head/h:title"), std::vector<std::string>{"Night <build> & co"});
  // Funnel, win rates, attempts per level, cleanliness, time, network ads, house ads.
  EXPECT_EQ(page.Select("//s:svg").size(), 7u);
  EXPECT_TRUE(page.Select("//h:p[@class='nodata']").empty());
  // The same name is checked in a table cell and in a chart label, since it reaches the page in
  // both places.
  EXPECT_TRUE(Contains(page.Select("//h:td"), "<script>alert(\"x\")</script> & 'Co'"));
  EXPECT_TRUE(Contains(page.Select("//s:text"), "<script>alert(\"x\")</script> & 'Co'"));
}

TEST(ReportPage, ChartsCarryTheFixturesNumbers) {
  const XmlPage page(report::RenderPage(Fixture()));
  ASSERT_TRUE(page.doc) << page.errors;
  const std::vector<std::string> tips = page.Select("//s:rect/s:title");
  for (const char* expected :
       {"level 1: 4 started", "level 1: 3 completed", "level 1: 2 failed", "level 2: 0 failed", "skilled: 75% won",
        "LevelComplete · interstitial: 5 shown", "LevelComplete · interstitial: 1 clicked", "level 2: 3 skilled",
        "level 2: 0 <script>"}) {
    EXPECT_TRUE(Contains(tips, expected)) << expected;
  }
  // The quartiles of 0.5, 0.75 and 1.0 lie halfway between neighbours, at 0.625 and 0.875, and are
  // printed as 62% and 88%.
  EXPECT_TRUE(Contains(page.Select("//s:g/s:title"),
                       "level 1: median 75%, quartiles 62% to 88%, lowest 50%, highest 100% (3 runs)"));
  EXPECT_TRUE(Contains(page.Select("//s:g/s:title"), "level 1: median 10 s, quartiles 9.0 s to 11 s"));
  EXPECT_TRUE(Contains(page.Select("//s:text"), "3 of 4 won · top level 2 · 1 fall"));
  EXPECT_TRUE(Contains(page.Select("//h:p"), "1 player · 2 analytics sessions · levels 1 to 2 · 9 level starts"));
  // Every chart has its axis titles and a legend.
  for (const char* label : {"level", "players", "cleanliness", "seconds", "ads", "started", "clicked", "median"}) {
    EXPECT_TRUE(Contains(page.Select("//s:text"), label)) << label;
  }
}

TEST(ReportPage, SaysNoDataForEveryPartWithNothingToShow) {
  report::ReportData empty;
  empty.inputs = {{"/data/x/analytics.jsonl", "", report::InputKind::Empty, 0, 0, 0, {}}};
  const XmlPage page(report::RenderPage(empty));
  ASSERT_TRUE(page.doc) << page.errors;
  EXPECT_TRUE(page.Select("//s:svg").empty());
  const std::vector<std::string> notes = page.Select("//h:p[@class='nodata']");
  // The full page has seven charts but the empty one has six notes, so the two counts do not match
  // one to one.
  EXPECT_EQ(notes.size(), 6u);
  // Finding the text at position 0 makes this a test of how the note begins.
  for (const std::string& note : notes) EXPECT_EQ(note.rfind("No data: ", 0), 0u) << note;
}

// Markup characters become entities, and a control character other than tab or newline becomes
// U+FFFD. In bad UTF-8 each offending byte is replaced singly, so the three bytes of an encoded
// surrogate give three replacement characters.
TEST(ReportEscape, LeavesNoMarkupNoControlCharactersAndNoBrokenUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"a<b>&\"c\"'", "a&lt;b&gt;&amp;&quot;c&quot;&#39;"},
      {"tab\tline\nbell\x07", "tab\tline\nbell\xEF\xBF\xBD"},
      {"caf\xC3\xA9 \xF0\x9F\xA7\xBD", "caf\xC3\xA9 \xF0\x9F\xA7\xBD"},  // é and a sponge pass
      {"cut \xC3", "cut \xEF\xBF\xBD"},
      {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"stray \x80", "stray \xEF\xBF\xBD"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(report::Escape(in), out) << in;
}

}  // namespace
