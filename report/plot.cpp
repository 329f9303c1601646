#include "plot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "axis_ticks.h"
#include "page.h"

namespace ssi::report {
namespace {

// Where things go in the 760 x 360 box: the title on top, the y tick labels
// on the left, the x tick labels, the x label and the legend below.
constexpr double area_left = 72;
constexpr double area_right = plot_width - 16;
constexpr double area_top = 30;
constexpr double title_baseline = 18;
constexpr double tick_length = 5;
constexpr double legend_row_height = 16;
constexpr std::size_t legend_columns = 4;
constexpr std::size_t legend_name_length = 26;

struct LineStyle {
  const char *colour;
  const char *dashes; // empty for a solid line
};

// Eight styles whose grey levels (0.299 R + 0.587 G + 0.114 B) climb by about
// twenty in 255 from one to the next, each with its own dash pattern, so that
// the lines stay apart on a grey-scale print.
constexpr std::array<LineStyle, max_series_per_plot> line_styles{{
    {"#000000", ""},
    {"#08306b", "8 3"},
    {"#b2182b", "2 2"},
    {"#1f8a40", "10 3 2 3"},
    {"#d95f02", "4 4"},
    {"#a07cc8", "14 4"},
    {"#56bff5", "3 2 1 2 1 2"},
    {"#e3c800", "6 2 1 2"},
}};

// Pixel coordinates with one decimal: finer than any screen, and short.
void append_coordinate(std::string &out, double value) {
  std::array<char, 32> buffer{};
  const double rounded = std::round(value * 10) / 10;
  const bool whole = rounded == std::floor(rounded);
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                              rounded == 0 ? 0 : rounded, std::chars_format::fixed, whole ? 0 : 1);
  out.append(buffer.data(), result.ptr);
}

std::string coordinate(double value) {
  std::string text;
  append_coordinate(text, value);
  return text;
}

std::string axis_title(const Axis &axis) {
  if (axis.unit.empty()) {
    return axis.label;
  }
  return axis.label + " (" + axis.unit + ")";
}

std::string shortened(const std::string &name) {
  if (name.size() <= legend_name_length) {
    return name;
  }
  // Cut at a character boundary of UTF-8 text.
  std::size_t cut = legend_name_length - 1;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return name.substr(0, cut) + "\u2026";
}

// The extremes of the drawable values of one coordinate over every series.
struct Extremes {
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -std::numeric_limits<double>::infinity();
  double smallest_positive = std::numeric_limits<double>::infinity();
  double largest_positive = 0;

  void add(double value) {
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
    if (value > 0) {
      smallest_positive = std::min(smallest_positive, value);
      largest_positive = std::max(largest_positive, value);
    }
  }
  [[nodiscard]] bool empty() const { return lowest > highest; }
};

// Automatic takes the logarithmic scale only for data without negative values
// whose positive values span more than three decades: a signed signal is
// never cut in half.
Scale scale_for(Scale asked, const Extremes &extremes) {
  if (extremes.empty()) {
    return Scale::linear;
  }
  if (asked == Scale::automatic && extremes.lowest < 0) {
    return Scale::linear;
  }
  return resolve_scale(asked, extremes.smallest_positive, extremes.largest_positive);
}

AxisRange axis_of(const Extremes &extremes, Scale scale) {
  if (extremes.empty()) {
    return axis_for(0, 1, Scale::linear);
  }
  if (scale == Scale::logarithmic) {
    return axis_for(extremes.smallest_positive, extremes.largest_positive, Scale::logarithmic);
  }
  return axis_for(extremes.lowest, extremes.highest, Scale::linear);
}

// A linear x axis ends where the data end (a time signal of 10.24 s is not
// drawn to 12 s); its ticks are those within.
void fit_to_data(AxisRange &axis, const Extremes &extremes) {
  if (axis.scale != Scale::linear || extremes.empty() || !(extremes.lowest < extremes.highest)) {
    return;
  }
  const double span = extremes.highest - extremes.lowest;
  if (!std::isfinite(span) || span <= std::abs(extremes.highest) * 1e-12) {
    return;
  }
  axis.low = extremes.lowest;
  axis.high = extremes.highest;
  const double slack = span * 1e-9;
  std::erase_if(axis.ticks, [&](const Tick &tick) {
    return tick.value < axis.low - slack || tick.value > axis.high + slack;
  });
}

// Maps a value of one axis to a pixel between from and to.
struct Mapping {
  double low;
  double high;
  bool logarithmic;
  double from;
  double to;

  Mapping(const AxisRange &axis, double from_pixel, double to_pixel)
      : low(axis.scale == Scale::logarithmic ? std::log10(axis.low) : axis.low),
        high(axis.scale == Scale::logarithmic ? std::log10(axis.high) : axis.high),
        logarithmic(axis.scale == Scale::logarithmic), from(from_pixel), to(to_pixel) {}

  // Values off the axis (below a logarithmic axis, zero, negative) are drawn
  // on its nearer end.
  [[nodiscard]] double operator()(double value) const {
    double position = value;
    if (logarithmic) {
      position = value > 0 ? std::log10(value) : low;
    }
    const double fraction = std::clamp((position - low) / (high - low), 0.0, 1.0);
    return from + fraction * (to - from);
  }
};

bool drawable(const Point &point, Scale x_scale) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
    return false;
  }
  return x_scale != Scale::logarithmic || point.x > 0;
}

// A series handed over undecimated is thinned to what the plot can show, so
// that a page stays small whatever the caller passes.
std::vector<Point> thinned(const std::vector<Point> &points, const AxisRange &x_axis, Scale x_scale,
                           std::size_t columns) {
  std::vector<Point> kept;
  for (const Point &point : points) {
    if (drawable(point, x_scale)) {
      kept.push_back(point);
    }
  }
  if (kept.size() <= 4 * columns) {
    return kept;
  }
  ColumnDecimator decimator(x_axis.low, x_axis.high, columns, x_axis.scale);
  for (const Point &point : kept) {
    decimator.add(point.x, point.y);
  }
  return decimator.points();
}

void append_text(std::string &svg, double x, double y, const char *anchor, const std::string &text,
                 const char *extra = "") {
  svg += "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" text-anchor=\"" + anchor +
         "\"" + extra + ">" + escape_html(text) + "</text>\n";
}

void append_style(std::string &svg, const LineStyle &style) {
  svg += " stroke=\"";
  svg += style.colour;
  svg += "\"";
  if (*style.dashes != '\0') {
    svg += " stroke-dasharray=\"";
    svg += style.dashes;
    svg += "\"";
  }
}

} // namespace

std::vector<Plot> split_plot(const Plot &plot) {
  if (plot.series.size() <= max_series_per_plot) {
    return {plot};
  }
  const std::size_t count = (plot.series.size() + max_series_per_plot - 1) / max_series_per_plot;
  std::vector<Plot> parts;
  for (std::size_t part = 0; part < count; ++part) {
    Plot piece{plot.title + " (" + std::to_string(part + 1) + "/" + std::to_string(count) + ")",
               plot.x,
               plot.y,
               {}};
    const std::size_t first = part * max_series_per_plot;
    const std::size_t last = std::min(first + max_series_per_plot, plot.series.size());
    piece.series.assign(plot.series.begin() + static_cast<std::ptrdiff_t>(first),
                        plot.series.begin() + static_cast<std::ptrdiff_t>(last));
    parts.push_back(std::move(piece));
  }
  return parts;
}

namespace {

// The axes of a plot and its lines ready to draw, worked out over all its
// series, so that the parts of a split plot share them.
struct PreparedPlot {
  AxisRange x_axis;
  AxisRange y_axis;
  std::vector<std::vector<Point>> drawn;
};

PreparedPlot prepare(const Plot &plot) {
  // The x axis first: the y extremes are those of the points it shows.
  Extremes x_extremes;
  for (const Series &series : plot.series) {
    for (const Point &point : series.points) {
      if (std::isfinite(point.x) && std::isfinite(point.y)) {
        x_extremes.add(point.x);
      }
    }
  }
  PreparedPlot prepared;
  const Scale x_scale = scale_for(plot.x.scale, x_extremes);
  prepared.x_axis = axis_of(x_extremes, x_scale);
  if (x_scale == Scale::linear) {
    fit_to_data(prepared.x_axis, x_extremes);
  }
  const auto columns = static_cast<std::size_t>(area_right - area_left);
  Extremes y_extremes;
  for (const Series &series : plot.series) {
    prepared.drawn.push_back(thinned(series.points, prepared.x_axis, x_scale, columns));
    for (const Point &point : prepared.drawn.back()) {
      y_extremes.add(point.y);
    }
  }
  prepared.y_axis = axis_of(y_extremes, scale_for(plot.y.scale, y_extremes));
  return prepared;
}

std::size_t legend_rows_for(std::size_t series_count) {
  return (series_count + legend_columns - 1) / legend_columns;
}

// Draws the series of plot, which are those of prepared from first on, with
// room for legend_rows rows of legend (the parts of a split plot keep the
// same box).
std::string draw(const Plot &plot, const PreparedPlot &prepared, std::size_t first,
                 std::size_t legend_rows) {
  const double legend_top = plot_height - 6 - static_cast<double>(legend_rows) * legend_row_height;
  const double x_label_baseline = legend_top - 4;
  const double area_bottom = x_label_baseline - 30;
  const AxisRange &x_axis = prepared.x_axis;
  const AxisRange &y_axis = prepared.y_axis;
  const Mapping x_pixel(x_axis, area_left, area_right);
  const Mapping y_pixel(y_axis, area_bottom, area_top);

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" viewBox=\"0 0 " +
                    std::to_string(plot_width) + " " + std::to_string(plot_height) + "\" width=\"" +
                    std::to_string(plot_width) + "\" height=\"" + std::to_string(plot_height) +
                    "\" font-family=\"sans-serif\" font-size=\"11\" role=\"img\" aria-label=\"" +
                    escape_html(plot.title) + "\">\n";
  svg += "<title>" + escape_html(plot.title) + "</title>\n";
  svg += "<rect width=\"" + std::to_string(plot_width) + "\" height=\"" +
         std::to_string(plot_height) + "\" fill=\"#ffffff\"/>\n";
  append_text(svg, plot_width / 2.0, title_baseline, "middle", plot.title,
              " font-size=\"13\" font-weight=\"bold\"");

  // Grid, ticks and their labels.
  svg += "<g class=\"grid\" stroke=\"#dddddd\" stroke-width=\"1\">\n";
  for (const Tick &tick : x_axis.ticks) {
    if (!tick.label.empty()) {
      const std::string x = coordinate(x_pixel(tick.value));
      svg += "<line x1=\"" + x + "\" y1=\"" + coordinate(area_top) + "\" x2=\"" + x + "\" y2=\"" +
             coordinate(area_bottom) + "\"/>\n";
    }
  }
  for (const Tick &tick : y_axis.ticks) {
    if (!tick.label.empty()) {
      const std::string y = coordinate(y_pixel(tick.value));
      svg += "<line x1=\"" + coordinate(area_left) + "\" y1=\"" + y + "\" x2=\"" +
             coordinate(area_right) + "\" y2=\"" + y + "\"/>\n";
    }
  }
  svg += "</g>\n<g class=\"axes\" stroke=\"#000000\" stroke-width=\"1\" fill=\"none\">\n";
  svg += "<rect x=\"" + coordinate(area_left) + "\" y=\"" + coordinate(area_top) + "\" width=\"" +
         coordinate(area_right - area_left) + "\" height=\"" + coordinate(area_bottom - area_top) +
         "\"/>\n";
  for (const Tick &tick : x_axis.ticks) {
    const std::string x = coordinate(x_pixel(tick.value));
    const double length = tick.label.empty() ? tick_length / 2 : tick_length;
    svg += "<line x1=\"" + x + "\" y1=\"" + coordinate(area_bottom) + "\" x2=\"" + x + "\" y2=\"" +
           coordinate(area_bottom + length) + "\"/>\n";
  }
  for (const Tick &tick : y_axis.ticks) {
    const std::string y = coordinate(y_pixel(tick.value));
    const double length = tick.label.empty() ? tick_length / 2 : tick_length;
    svg += "<line x1=\"" + coordinate(area_left - length) + "\" y1=\"" + y + "\" x2=\"" +
           coordinate(area_left) + "\" y2=\"" + y + "\"/>\n";
  }
  svg += "</g>\n<g class=\"tick-labels\">\n";
  for (const Tick &tick : x_axis.ticks) {
    if (!tick.label.empty()) {
      append_text(svg, x_pixel(tick.value), area_bottom + tick_length + 12, "middle", tick.label);
    }
  }
  for (const Tick &tick : y_axis.ticks) {
    if (!tick.label.empty()) {
      append_text(svg, area_left - tick_length - 3, y_pixel(tick.value) + 4, "end", tick.label);
    }
  }
  svg += "</g>\n";
  append_text(svg, (area_left + area_right) / 2, x_label_baseline, "middle", axis_title(plot.x));
  const std::string y_label_x = coordinate(14);
  const std::string y_label_y = coordinate((area_top + area_bottom) / 2);
  svg += "<text x=\"" + y_label_x + "\" y=\"" + y_label_y +
         "\" text-anchor=\"middle\" transform=\"rotate(-90 " + y_label_x + " " + y_label_y +
         ")\">" + escape_html(axis_title(plot.y)) + "</text>\n";

  // The lines, each in its style.
  bool any_point = false;
  svg += "<g class=\"series\" fill=\"none\" stroke-width=\"1.5\" stroke-linejoin=\"round\" "
         "stroke-linecap=\"round\">\n";
  for (std::size_t index = 0; index < plot.series.size(); ++index) {
    const std::vector<Point> &points = prepared.drawn[first + index];
    const LineStyle &style = line_styles[index];
    svg += "<polyline";
    append_style(svg, style);
    svg += " points=\"";
    std::string last_pair;
    std::string pair;
    for (const Point &point : points) {
      pair.clear();
      append_coordinate(pair, x_pixel(point.x));
      pair += ',';
      append_coordinate(pair, y_pixel(point.y));
      // Points that land on the same tenth of a pixel as the one before add
      // nothing to the line.
      if (pair == last_pair) {
        continue;
      }
      if (!last_pair.empty()) {
        svg += ' ';
      }
      svg += pair;
      last_pair = pair;
    }
    svg += "\"><title>" + escape_html(plot.series[index].name) + "</title></polyline>\n";
    if (points.size() == 1) {
      svg += "<circle cx=\"" + coordinate(x_pixel(points[0].x)) + "\" cy=\"" +
             coordinate(y_pixel(points[0].y)) + "\" r=\"3\" fill=\"" + style.colour + "\"/>\n";
    }
    any_point = any_point || !points.empty();
  }
  svg += "</g>\n";
  if (!any_point) {
    append_text(svg, (area_left + area_right) / 2, (area_top + area_bottom) / 2, "middle",
                "aucune donnée", " fill=\"#777777\"");
  }

  // The legend, four names a row under the x label.
  if (!plot.series.empty()) {
    svg += "<g class=\"legend\">\n";
    const double column_width = (area_right - area_left) / legend_columns;
    for (std::size_t index = 0; index < plot.series.size(); ++index) {
      const double left = area_left + static_cast<double>(index % legend_columns) * column_width;
      const double middle = legend_top +
                            legend_row_height * static_cast<double>(index / legend_columns) +
                            legend_row_height / 2;
      svg += "<line x1=\"" + coordinate(left) + "\" y1=\"" + coordinate(middle) + "\" x2=\"" +
             coordinate(left + 28) + "\" y2=\"" + coordinate(middle) + "\" stroke-width=\"1.5\"";
      append_style(svg, line_styles[index]);
      svg += "/>\n";
      const std::string &name = plot.series[index].name;
      const std::string full_name =
          name.size() > legend_name_length ? "<title>" + escape_html(name) + "</title>" : "";
      svg += "<text x=\"" + coordinate(left + 34) + "\" y=\"" + coordinate(middle + 4) + "\">" +
             full_name + escape_html(shortened(name)) + "</text>\n";
    }
    svg += "</g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

} // namespace

std::string plot_svg(const Plot &plot) {
  if (plot.series.size() > max_series_per_plot) {
    throw std::invalid_argument("a plot of " + std::to_string(plot.series.size()) +
                                " series: at most " + std::to_string(max_series_per_plot) +
                                " go in one, split it first");
  }
  return draw(plot, prepare(plot), 0, legend_rows_for(plot.series.size()));
}

std::vector<std::string> split_plot_svg(const Plot &plot) {
  const PreparedPlot prepared = prepare(plot);
  const std::size_t legend_rows =
      legend_rows_for(std::min(plot.series.size(), max_series_per_plot));
  std::vector<std::string> parts;
  std::size_t first = 0;
  for (const Plot &part : split_plot(plot)) {
    parts.push_back(draw(part, prepared, first, legend_rows));
    first += part.series.size();
  }
  return parts;
}

} // namespace ssi::report
