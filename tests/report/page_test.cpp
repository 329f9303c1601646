// The page: escaped text, balanced sections, and nothing it would have to
// fetch or run.

#include <string>

#include <gtest/gtest.h>

#include "page.h"

namespace ssi::report {
namespace {

// Checks the HTML text itself by searching it for substrings. The first test covers escape_html
// alone; the second puts one string full of markup in the title, headings, table and plot of a
// page and looks for anything that got through unescaped; the third checks that a plot with too
// many series comes out in parts.
TEST(EscapeHtml, EscapesMarkupAndReplacesControlCharacters) {
  struct Case {
    const char *text;
    const char *expected;
  };
  // An ampersand is escaped even where it already starts an entity, so "&amp;" becomes
  // "&amp;amp;". A tab is kept while the bell character becomes U+FFFD, and the UTF-8 letter
  // passes unchanged.
  const Case cases[] = {
      {"plain text, é", "plain text, é"},
      {"<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
      {"say \"it's\"", "say &quot;it&#39;s&quot;"},
      {"tab\tbell\a", "tab\tbell\uFFFD"},
  };
  for (const Case &test : cases) {
    EXPECT_EQ(escape_html(test.text), test.expected) << test.text;
  }
}

TEST(Page, EscapesEveryTextItShowsAndFetchesNothing) {
  const std::string hostile = "<script>alert('x')</script> & \"<img src=x>\"";
  Page page(hostile);
  page.section(hostile);
  page.subsection(hostile);
  page.paragraph(hostile);
  page.key_values({{{hostile, hostile}}});
  page.table({hostile, {hostile, "value"}, {{hostile, "-1.5e3"}}});
  page.section("Plots");
  page.plot({hostile,
             {hostile, hostile, Scale::linear},
             {hostile, "", Scale::linear},
             {{hostile, {{0, 1}, {1, 2}}}}});
  const std::string html = page.html();
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
  // The attribute patterns end in a quote because the escaped text still shows "src=x"; only a
  // real quoted attribute matches.
  for (const char *forbidden :
       {"<script", "<img", "src=\"", "href=\"", "<link", "url(", "@import"}) {
    EXPECT_EQ(html.find(forbidden), std::string::npos) << forbidden;
  }
  EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;&lt;img"),
            std::string::npos);
  EXPECT_NE(html.find("<td class=\"number\">-1.5e3</td>"), std::string::npos);
  EXPECT_NE(html.find("<section>\n<h2>Plots</h2>\n<div class=\"plot\">\n<svg"), std::string::npos);
  std::size_t opened = 0;
  std::size_t closed = 0;
  for (std::size_t at = html.find("<section>"); at != std::string::npos;
       at = html.find("<section>", at + 1)) {
    ++opened;
  }
  for (std::size_t at = html.find("</section>"); at != std::string::npos;
       at = html.find("</section>", at + 1)) {
    ++closed;
  }
  // One for each section() call; subsection() opens none. The search for the opening tag cannot
  // match a closing one, whose slash comes first.
  EXPECT_EQ(opened, 2u);
  EXPECT_EQ(closed, 2u);
  EXPECT_EQ(html.substr(html.size() - 16), "</body>\n</html>\n");
}

TEST(Page, SplitsAPlotOfManySeries) {
  Plot plot{"Responses", {"Time", "s", Scale::linear}, {"Displacement", "m", Scale::linear}, {}};
  // Nine is the smallest count that no longer fits in one plot of eight.
  for (int index = 0; index < 9; ++index) {
    plot.series.push_back({"point " + std::to_string(index), {{0, 0}, {1, index * 1.0}}});
  }
  Page page("Run");
  page.plot(plot);
  const std::string html = page.html();
  EXPECT_NE(html.find("Responses (1/2)"), std::string::npos);
  EXPECT_NE(html.find("Responses (2/2)"), std::string::npos);
}

} // namespace
} // namespace ssi::report
