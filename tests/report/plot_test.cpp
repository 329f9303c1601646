// The SVG of a plot over awkward data: every line inside its box, nothing
// that is not a number, every series in the legend.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/plot.h"

namespace ssi::report {
namespace {

// Renders plots to SVG text and inspects that text with small string helpers, without an XML
// parser. The tests cover awkward values, the thinning of a very long series, and the splitting of
// a plot with more than eight series. Coordinates are read back from the points attributes of the
// lines, while titles, legends and tick labels are found as the text in front of a closing tag.
// The checks therefore depend on the exact markup, such as the order of attributes and the
// separators between coordinates.
std::string lower_case(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char character) { return std::tolower(character); });
  return text;
}

std::size_t occurrences(const std::string &text, const std::string &part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The coordinate pairs of each line's path ("M x,y x,y h0 M x,y ..."), one
// list a piece.
std::vector<std::vector<std::pair<double, double>>> pieces_of(const std::string &svg,
                                                              const std::string &where) {
  std::vector<std::vector<std::pair<double, double>>> pieces;
  const std::string attribute = " d=\"";
  for (std::size_t at = svg.find(attribute); at != std::string::npos;
       at = svg.find(attribute, at)) {
    at += attribute.size();
    const std::size_t end = svg.find('"', at);
    std::istringstream path(svg.substr(at, end - at));
    std::string word;
    while (path >> word) {
      if (word == "h0") {
        continue;
      }
      if (word[0] == 'M') {
        pieces.emplace_back();
        word.erase(0, 1);
      }
      std::istringstream pair(word);
      double x = 0;
      double y = 0;
      char comma = 0;
      EXPECT_TRUE(pair >> x >> comma >> y && comma == ',' && !pieces.empty())
          << where << ": unreadable point " << word;
      if (!pieces.empty()) {
        pieces.back().emplace_back(x, y);
      }
    }
  }
  return pieces;
}

// Every coordinate pair of every line, checked to lie within the view box.
void expect_lines_inside_the_box(const std::string &svg, const std::string &where) {
  for (const auto &piece : pieces_of(svg, where)) {
    for (const auto &[x, y] : piece) {
      EXPECT_TRUE(x >= 0 && x <= plot_width && y >= 0 && y <= plot_height)
          << where << ": point " << x << ',' << y;
    }
  }
}

Series series_of(const char *name, std::vector<double> ys) {
  Series series{name, {}};
  for (std::size_t index = 0; index < ys.size(); ++index) {
    series.points.push_back({static_cast<double>(index), ys[index]});
  }
  return series;
}

TEST(PlotSvg, DrawsAwkwardDataWithoutAnythingThatIsNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char *what;
    Scale y_scale;
    std::vector<Series> series;
    std::size_t lines; // the series drawn
  };
  const Case cases[] = {
      {"a single point", Scale::linear, {series_of("one", {4.2})}, 1},
      {"a flat line", Scale::linear, {series_of("flat", {3, 3, 3, 3})}, 1},
      {"an all-zero response", Scale::automatic, {series_of("zero", {0, 0, 0, 0, 0})}, 1},
      {"all zero on a logarithmic axis", Scale::logarithmic, {series_of("zero", {0, 0, 0})}, 1},
      {"zeros and negatives on a logarithmic axis",
       Scale::logarithmic,
       {series_of("mixed", {0, -1, 1e-4, 3, -7, 250, 0})},
       1},
      {"automatic over seven decades",
       Scale::automatic,
       {series_of("spectrum", {1e-6, 0.5, 3})},
       1},
      {"huge and tiny magnitudes",
       Scale::linear,
       {series_of("huge", {1e300, -1e308, 5e307}), series_of("tiny", {1e-310, 0, -4e-320})},
       2},
      {"values that are not finite",
       Scale::automatic,
       {series_of("holes", {nan, 1, infinity, 2, -infinity, 3})},
       1},
      {"nothing drawable",
       Scale::linear,
       {series_of("none", {nan, nan}), series_of("empty", {})},
       0},
  };
  for (const Case &test : cases) {
    const Plot plot{
        test.what, {"Time", "s", Scale::linear}, {"Level", "m", test.y_scale}, test.series};
    const std::string svg = plot_svg(plot);
    const std::string text = lower_case(svg);
    EXPECT_EQ(text.find("nan"), std::string::npos) << test.what << "\n" << svg;
    EXPECT_EQ(text.find("inf"), std::string::npos) << test.what << "\n" << svg;
    EXPECT_EQ(occurrences(svg, "<path"), test.lines) << test.what;
    EXPECT_EQ(occurrences(svg, "<g class=\"legend\">"), 1u) << test.what;
    for (const Series &series : test.series) {
      EXPECT_NE(svg.find(">" + series.name + "</text>"), std::string::npos)
          << test.what << ": legend of " << series.name;
    }
    expect_lines_inside_the_box(svg, test.what);
  }
}

TEST(PlotSvg, ThinsAnUndecimatedSeriesAndKeepsItsPeak) {
  Series long_series{"raw", {}};
  for (int index = 0; index < 1'000'000; ++index) {
    long_series.points.push_back({index * 1e-3, index == 654'321 ? 10.0 : std::sin(index * 1e-2)});
  }
  const std::string svg =
      plot_svg({"raw", {"Time", "s", Scale::linear}, {"Level", "", Scale::linear}, {long_series}});
  EXPECT_LT(svg.size(), 100'000u);
  // The peak sets the top of the y axis, 10, and the line reaches it: the
  // top edge of the box is at y = 30.
  EXPECT_NE(svg.find(">10</text>"), std::string::npos);
  const std::size_t points = svg.find(" d=\"");
  const std::string line = svg.substr(points, svg.find('"', points + 4) - points);
  EXPECT_NE(line.find(",30 "), std::string::npos);
  expect_lines_inside_the_box(svg, "raw");
}

TEST(PlotSvg, SplitsMoreThanEightSeriesAndRefusesToDrawThemInOne) {
  Plot plot{"Modes", {"Frequency", "Hz", Scale::linear}, {"Amplitude", "", Scale::automatic}, {}};
  for (int index = 0; index < 20; ++index) {
    plot.series.push_back(
        series_of(("mode " + std::to_string(index + 1)).c_str(), {0, 1.0 + index * index}));
  }
  EXPECT_THROW((void)plot_svg(plot), std::invalid_argument);
  const std::vector<Plot> parts = split_plot(plot);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].title, "Modes (1/3)");
  EXPECT_EQ(parts[2].title, "Modes (3/3)");
  EXPECT_EQ(parts[0].series.size(), 8u);
  EXPECT_EQ(parts[2].series.size(), 4u);
  EXPECT_EQ(parts[2].series.front().name, "mode 17");
  // Eight lines, each in a style of its own.
  const std::string svg = plot_svg(parts[0]);
  // Each line's stroke and dash pattern: what stands between "<path" and
  // its points.
  std::vector<std::string> styles;
  for (std::size_t at = svg.find("<path"); at != std::string::npos;
       at = svg.find("<path", at + 1)) {
    styles.push_back(svg.substr(at, svg.find(" d=", at) - at));
  }
  std::sort(styles.begin(), styles.end());
  EXPECT_EQ(styles.size(), 8u);
  EXPECT_EQ(std::unique(styles.begin(), styles.end()), styles.end());

  // Drawn split, the parts share the axes of the whole: the same tick labels,
  // up to the peak of mode 20.
  const std::vector<std::string> svgs = split_plot_svg(plot);
  ASSERT_EQ(svgs.size(), 3u);
  const auto tick_labels = [](const std::string &svg) {
    const std::size_t start = svg.find("<g class=\"tick-labels y\">");
    return svg.substr(start, svg.find("</g>", start) - start);
  };
  EXPECT_NE(tick_labels(svgs[0]).find(">400</text>"), std::string::npos);
  EXPECT_EQ(tick_labels(svgs[0]), tick_labels(svgs[1]));
  EXPECT_EQ(tick_labels(svgs[0]), tick_labels(svgs[2]));
  EXPECT_NE(svgs[2].find("Modes (3/3)"), std::string::npos);
  EXPECT_NE(svgs[2].find(">mode 20</text>"), std::string::npos);
}

TEST(PlotSvg, ALogarithmicAxisShowsPositiveValuesOnly) {
  // A response of zeros, one that is zero in its middle, and one in range.
  const Plot plot{"Control point",
                  {"Frequency", "Hz", Scale::linear},
                  {"module du deplacement", "", Scale::logarithmic},
                  {series_of("y", {0, 0, 0, 0, 0, 0}), series_of("x", {1, 2, 0, 0, 3, 4}),
                   series_of("z", {1e-3, 1e-2, 1e-1, 1, 10, 100})}};
  const std::string svg = plot_svg(plot);
  EXPECT_NE(svg.find(">y (nul partout)</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">x</text>"), std::string::npos);
  // The zeros draw nothing; the zeros inside x break its line in two.
  EXPECT_EQ(occurrences(svg, "<path"), 2u);
  const auto pieces = pieces_of(svg, "log");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].size(), 2u);
  EXPECT_EQ(pieces[1].size(), 2u);
  EXPECT_EQ(pieces[2].size(), 6u);
  // The floor is 1e-3 at y = 311 (the bottom of the box): only z's first
  // point lies on it.
  std::size_t on_floor = 0;
  for (const auto &piece : pieces) {
    for (const auto &point : piece) {
      on_floor += point.second == pieces[2][0].second ? 1 : 0;
    }
  }
  EXPECT_EQ(on_floor, 1u);
}

TEST(PlotSvg, MarksTheBandAndReachesTheRecordsEnd) {
  Plot plot{"Spectrum",
            {"frequence", "Hz", Scale::linear},
            {"amplitude du spectre", "", Scale::linear},
            {series_of("s", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})}};
  plot.band = Band{2.5, 5};
  plot.caption = "de 2.5 a 5 Hz";
  const std::string with_band = plot_svg(plot);
  // The box runs from 72 to 744 px for 0 to 10 Hz: 2.5 Hz is at 240.
  EXPECT_NE(with_band.find("<rect class=\"band\" x=\"240\" y=\"30\" width=\"168\""),
            std::string::npos)
      << with_band;
  // A record that ends at 10 s has its tick at 10, from its last sample at
  // 9.99 s or from the end it is said to reach.
  Plot record{
      "Record", {"temps", "s", Scale::linear}, {"deplacement", "", Scale::linear}, {{"r", {}}}};
  for (int step = 0; step < 1000; ++step) {
    record.series[0].points.push_back({step * 0.01, std::sin(step * 0.1)});
  }
  EXPECT_NE(plot_svg(record).find(">10</text>"), std::string::npos);
  record.series[0].points.clear();
  for (int step = 0; step < 950; ++step) {
    record.series[0].points.push_back({step * 0.01, std::sin(step * 0.1)});
  }
  EXPECT_EQ(plot_svg(record).find(">10</text>"), std::string::npos);
  record.x.reaches = 10;
  EXPECT_NE(plot_svg(record).find(">10</text>"), std::string::npos);
}

TEST(PlotSvg, LaysOutWholeNamesInAsManyColumnsAsFit) {
  struct Case {
    std::vector<std::string> names;
    std::size_t columns; // of entries in the first row
    bool shortened;      // a name too long for a row of its own
  };
  const Case cases[] = {
      {{"a", "b", "c", "d", "e"}, 4, false},
      {{"01 point de sol 12 ACCE", "02 point de sol 13 ACCE"}, 3, false},
      {{"a name of forty characters, or nearly so", "b"}, 2, false},
      {{std::string(120, 'n'), "b"}, 1, true},
      {{"words " + std::string(80, 'w') + " and more words at the end", "b"}, 1, true},
  };
  for (const Case &test : cases) {
    Plot plot{"Legend", {"t", "s", Scale::linear}, {"v", "", Scale::linear}, {}};
    for (const std::string &name : test.names) {
      plot.series.push_back({name, {{0, 1}, {1, 2}}});
    }
    const std::string svg = plot_svg(plot);
    const std::string where = test.names[0];
    EXPECT_EQ(svg.find("\u2026"), std::string::npos) << where;
    // The y of the legend's text elements: as many entries share the first
    // row's as there are columns.
    std::vector<std::string> rows;
    const std::size_t legend = svg.find("<g class=\"legend\">");
    for (std::size_t at = svg.find("<text x=", legend); at != std::string::npos;
         at = svg.find("<text x=", at + 1)) {
      const std::size_t y = svg.find(" y=\"", at) + 4;
      rows.push_back(svg.substr(y, svg.find('"', y) - y));
    }
    const auto first_row = static_cast<std::size_t>(std::count(rows.begin(), rows.end(), rows[0]));
    EXPECT_EQ(first_row, std::min(test.columns, test.names.size())) << where;
    // A shortened name keeps its whole text in its tooltips.
    const bool whole = svg.find("\">" + test.names[0] + "</text>") != std::string::npos;
    EXPECT_EQ(!whole, test.shortened) << where;
    EXPECT_NE(svg.find("<title>" + test.names[0] + "</title>"), std::string::npos) << where;
  }
}

} // namespace
} // namespace ssi::report
