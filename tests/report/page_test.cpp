// The page: escaped text, balanced sections, and nothing it would have to
// fetch or run.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/page.h"

namespace ssi::report {
namespace {

// Checks the generated HTML as plain text: escape_html is compared byte for byte with expected
// strings, while the Page tests build a page by calls, take html() and search it for fragments
// that must or must not appear. The searches depend on the exact markup, including line breaks and
// attribute order, so a change in the page's layout can fail them without any change in content.
// Between them they cover escaping, section nesting, the splitting of large plots, the contents
// list and the choice of axis scale.
TEST(EscapeHtml, EscapesMarkupAndReplacesControlCharacters) {
  struct Case {
    const char *text;
    const char *expected;
  };
  // Input is text and not markup, so an entity already in it is escaped again: &amp; becomes
  // &amp;amp;. A malformed sequence is read one byte at a time: in E2 82 the first byte becomes â,
  // and 82, a C1 control, becomes U+FFFD.
  const Case cases[] = {
      {"plain text, é", "plain text, é"},
      {"<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
      {"say \"it's\"", "say &quot;it&#39;s&quot;"},
      {"tab\tbell\a, delete\x7F", "tab\tbell\uFFFD, delete\uFFFD"},
      // Bytes that are not UTF-8 read as Latin-1; C1 controls, however they
      // come, are replaced.
      {"\xE9t\xE9 \xC0 \xFF", "été À ÿ"},
      {"caf\xC3\xA9 and caf\xE9", "café and café"},
      {"\x85 and \xC2\x85", "\uFFFD and \uFFFD"},
      // Cut, overlong, surrogate and beyond U+10FFFF: byte by byte.
      {"\xE2\x82", "â\uFFFD"},
      {"\xC0\xAF", "À¯"},
      {"\xED\xA0\x80", "í\u00A0\uFFFD"},
      {"\xF4\x90\x80\x80", "ô\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x9F\x98\x80 stays", "\xF0\x9F\x98\x80 stays"},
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
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
  // The escaped hostile text still contains words such as script and src=x, but no raw bracket or
  // quote, so the patterns with one match only real markup.
  for (const char *forbidden :
       {"<script", "<img", "src=\"", "href=\"", "<link", "url(", "@import"}) {
    EXPECT_EQ(html.find(forbidden), std::string::npos) << forbidden;
  }
  EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;&lt;img"),
            std::string::npos);
  // A cell that reads as a number, exponent included, gets the number class.
  EXPECT_NE(html.find("<td class=\"number\">-1.5e3</td>"), std::string::npos);
  EXPECT_NE(html.find("<section>\n<h2>Plots</h2>\n<div class=\"plot\">\n<svg"), std::string::npos);
  std::size_t opened = 0;
  std::size_t closed = 0;
  // Only sections without an anchor match this exact tag, which suits the two opened here; the
  // subsection must not add a third.
  for (std::size_t at = html.find("<section>"); at != std::string::npos;
       at = html.find("<section>", at + 1)) {
    ++opened;
  }
  for (std::size_t at = html.find("</section>"); at != std::string::npos;
       at = html.find("</section>", at + 1)) {
    ++closed;
  }
  EXPECT_EQ(opened, 2u);
  EXPECT_EQ(closed, 2u);
  // The two closing lines are 16 characters long, line breaks included.
  EXPECT_EQ(html.substr(html.size() - 16), "</body>\n</html>\n");
}

TEST(Page, SplitsAPlotOfManySeries) {
  Plot plot{"Responses", {"Time", "s", Scale::linear}, {"Displacement", "m", Scale::linear}, {}};
  for (int index = 0; index < 9; ++index) {
    plot.series.push_back({"point " + std::to_string(index), {{0, 0}, {1, index * 1.0}}});
  }
  Page page("Run");
  page.plot(plot);
  const std::string html = page.html();
  // Nine series exceed what one plot holds, and each part carries its number in the title.
  EXPECT_NE(html.find("Responses (1/2)"), std::string::npos);
  EXPECT_NE(html.find("Responses (2/2)"), std::string::npos);
}

TEST(Page, ListsItsAnchoredSectionsFromTwoOn) {
  Page one("One load");
  one.section("Chargement 1", "chargement-1");
  EXPECT_EQ(one.html().find("<nav"), std::string::npos);

  Page two("Two loads");
  // Has no anchor, so the list expected below starts with the section after it.
  two.section("Enregistrement");
  two.section("Chargement 1", "chargement-1");
  Page rest("");
  // The quote and the brackets are removed from the anchor, leaving chargement-2script, and the
  // link and the section id must both use that same form.
  rest.section("Chargement 2", "chargement-2\"><script>");
  two.append(rest);
  const std::string html = two.html();
  EXPECT_NE(html.find("<nav class=\"contents\">\n<h2>Sommaire</h2>\n<ul>\n"
                      "<li><a href=\"#chargement-1\">Chargement 1</a></li>\n"
                      "<li><a href=\"#chargement-2script\">Chargement 2</a></li>\n"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<section id=\"chargement-2script\">"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  // Appending must leave each section closed once, with no second closing tag after the first.
  EXPECT_EQ(html.find("</section>\n</section>"), std::string::npos);
}

TEST(Page, GivesTheAxesOfOneQuantityOneKind) {
  // Each spectrum alone: a span of six decades (logarithmic), of one
  // (linear); a third quantity of six decades keeps its own kind.
  const auto plot = [](const char *quantity, double smallest) {
    return Plot{quantity,
                {"frequence", "Hz", Scale::linear},
                {quantity, "", Scale::automatic},
                {{"s", {{0, smallest}, {1, 1}, {2, 0.5}}}}};
  };
  Page page("Kinds");
  // Alone this plot would be logarithmic, but the next one, of the same quantity and one decade,
  // makes both linear. The scale of a plot can thus depend on one added later.
  page.plot(plot("amplitude du spectre", 1e-6));
  page.plot(plot("amplitude du spectre", 0.1));
  page.plot(plot("module de la force induite", 1e-6));
  const std::string html = page.html();
  std::vector<std::string> kinds;
  for (std::size_t at = html.find("data-y-scale=\""); at != std::string::npos;
       at = html.find("data-y-scale=\"", at + 1)) {
    // The searched attribute text is 14 characters long, so the value starts there and runs to the
    // next quote.
    kinds.push_back(html.substr(at + 14, html.find('"', at + 14) - at - 14));
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"linear", "linear", "logarithmic"}));
}

} // namespace
} // namespace ssi::report
