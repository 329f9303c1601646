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
constexpr std::size_t most_legend_columns = 4;
// A legend entry: its line sample, then its name from this far right of the
// entry's left edge, then a gap before the next entry.
constexpr double legend_name_offset = 34;
constexpr double legend_gap = 10;
// A generous width of one character of the legend's 11-pixel sans-serif
// face (its capitals and digits are narrower), so that names estimated to
// fit do fit.
constexpr double character_width = 7;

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

// The characters of UTF-8 text (its bytes that do not continue one).
std::size_t character_count(const std::string &text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

double text_width(const std::string &text) {
  return static_cast<double>(character_count(text)) * character_width;
}

// The name cut at its last blank that leaves it within the width (or, with
// no such blank, at the last character boundary that does).
std::string shortened(const std::string &name, double width) {
  const auto fitting = static_cast<std::size_t>(std::max(1.0, width / character_width));
  std::size_t characters = 0;
  std::size_t cut = 0;
  std::size_t last_blank = 0;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) {
      continue;
    }
    if (characters == fitting) {
      cut = at;
      break;
    }
    if (name[at] == ' ') {
      last_blank = at;
    }
    ++characters;
  }
  if (cut == 0) {
    return name;
  }
  return name.substr(0, last_blank > 0 ? last_blank : cut);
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
// drawn to 12 s), or at a tick just beyond; its ticks are those within.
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
  // An end a hair short of a tick (the last sample of 0 to 100 s at
  // 99.9999 s) reaches it.
  const double near = span * 0.01;
  for (const Tick &tick : axis.ticks) {
    if (tick.value < axis.low && tick.value >= axis.low - near) {
      axis.low = tick.value;
    }
    if (tick.value > axis.high && tick.value <= axis.high + near) {
      axis.high = tick.value;
    }
  }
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

// Whether a value has a place on the y axis: a logarithmic one shows the
// positive values down to its bottom only.
bool shown_on(const AxisRange &y_axis, double value) {
  return y_axis.scale != Scale::logarithmic || value >= y_axis.low * (1 - 1e-12);
}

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

// What the legend of a plot takes: its columns and its rows.
struct LegendLayout {
  std::size_t columns = most_legend_columns;
  std::size_t rows = 0;
};

// The axes of a plot and its lines ready to draw, worked out over all its
// series, so that the parts of a split plot share them.
struct PreparedPlot {
  AxisRange x_axis;
  AxisRange y_axis;
  std::vector<std::vector<Point>> drawn;
  std::vector<std::string> legend_names; // by series
  LegendLayout legend;
};

Extremes x_extremes_of(const Plot &plot) {
  Extremes extremes;
  for (const Series &series : plot.series) {
    for (const Point &point : series.points) {
      if (std::isfinite(point.x) && std::isfinite(point.y)) {
        extremes.add(point.x);
      }
    }
  }
  if (std::isfinite(plot.x.reaches)) {
    extremes.add(plot.x.reaches);
  }
  return extremes;
}

// The entry of a series that a logarithmic y axis does not draw at all.
std::string legend_name(const Series &series, const std::vector<Point> &drawn,
                        const AxisRange &y_axis) {
  if (y_axis.scale != Scale::logarithmic || drawn.empty() ||
      std::any_of(drawn.begin(), drawn.end(),
                  [&](const Point &point) { return shown_on(y_axis, point.y); })) {
    return series.name;
  }
  const bool zero =
      std::all_of(drawn.begin(), drawn.end(), [](const Point &point) { return point.y == 0; });
  return series.name + (zero ? " (nul partout)" : " (aucune valeur positive)");
}

// As many columns as the longest name allows, four at most.
LegendLayout legend_for(const std::vector<std::string> &names, std::size_t entries_per_plot) {
  double widest = 0;
  for (const std::string &name : names) {
    widest = std::max(widest, text_width(name));
  }
  LegendLayout legend;
  while (legend.columns > 1 && (area_right - area_left) / static_cast<double>(legend.columns) <
                                   legend_name_offset + widest + legend_gap) {
    --legend.columns;
  }
  legend.rows = (entries_per_plot + legend.columns - 1) / legend.columns;
  return legend;
}

PreparedPlot prepare(const Plot &plot, Scale y_scale) {
  // The x axis first: the y extremes are those of the points it shows.
  const Extremes x_extremes = x_extremes_of(plot);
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
  prepared.y_axis = axis_of(y_extremes, scale_for(y_scale, y_extremes));
  for (std::size_t index = 0; index < plot.series.size(); ++index) {
    prepared.legend_names.push_back(
        legend_name(plot.series[index], prepared.drawn[index], prepared.y_axis));
  }
  prepared.legend =
      legend_for(prepared.legend_names, std::min(plot.series.size(), max_series_per_plot));
  return prepared;
}

int height_of(const LegendLayout &legend) {
  return plot_height + static_cast<int>(legend_row_height) *
                           static_cast<int>(legend.rows > 2 ? legend.rows - 2 : 0);
}

// The path of one line: its points in pixels, a new piece after each value
// that the y axis cannot show, and points that land on the same tenth of a
// pixel as the one before left out.
std::string line_path(const std::vector<Point> &points, const AxisRange &y_axis,
                      const Mapping &x_pixel, const Mapping &y_pixel) {
  std::string path;
  std::string last_pair;
  std::string pair;
  bool in_piece = false;
  bool piece_has_one_point = false;
  for (const Point &point : points) {
    if (!shown_on(y_axis, point.y)) {
      if (piece_has_one_point) {
        path += " h0"; // a dot, drawn by the round cap
      }
      in_piece = false;
      piece_has_one_point = false;
      last_pair.clear();
      continue;
    }
    pair.clear();
    append_coordinate(pair, x_pixel(point.x));
    pair += ',';
    append_coordinate(pair, y_pixel(point.y));
    if (pair == last_pair) {
      continue;
    }
    if (!path.empty()) {
      path += ' ';
    }
    if (!in_piece) {
      path += 'M';
      piece_has_one_point = true;
    } else {
      piece_has_one_point = false;
    }
    path += pair;
    in_piece = true;
    last_pair = pair;
  }
  if (piece_has_one_point) {
    path += " h0";
  }
  return path;
}

// Draws the series of plot, which are those of prepared from first on (the
// parts of a split plot keep the same box and legend).
std::string draw(const Plot &plot, const PreparedPlot &prepared, std::size_t first) {
  const int height = height_of(prepared.legend);
  const double legend_top =
      height - 6 - static_cast<double>(prepared.legend.rows) * legend_row_height;
  const double x_label_baseline = legend_top - 4;
  const double area_bottom = x_label_baseline - 30;
  const AxisRange &x_axis = prepared.x_axis;
  const AxisRange &y_axis = prepared.y_axis;
  const Mapping x_pixel(x_axis, area_left, area_right);
  const Mapping y_pixel(y_axis, area_bottom, area_top);

  const char *y_kind = y_axis.scale == Scale::logarithmic ? "logarithmic" : "linear";
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" data-y-scale=\"" +
                    std::string(y_kind) + "\" viewBox=\"0 0 " + std::to_string(plot_width) + " " +
                    std::to_string(height) + "\" width=\"" + std::to_string(plot_width) +
                    "\" height=\"" + std::to_string(height) +
                    "\" font-family=\"sans-serif\" font-size=\"11\" role=\"img\" aria-label=\"" +
                    escape_html(plot.title) + "\">\n";
  svg += "<title>" + escape_html(plot.title) + "</title>\n";
  svg += "<rect width=\"" + std::to_string(plot_width) + "\" height=\"" + std::to_string(height) +
         "\" fill=\"#ffffff\"/>\n";
  append_text(svg, plot_width / 2.0, title_baseline, "middle", plot.title,
              " font-size=\"13\" font-weight=\"bold\"");

  // The band behind everything else, within the box.
  if (plot.band) {
    const double from = x_pixel(std::min(plot.band->low, plot.band->high));
    const double to = x_pixel(std::max(plot.band->low, plot.band->high));
    svg += "<rect class=\"band\" x=\"" + coordinate(from) + "\" y=\"" + coordinate(area_top) +
           "\" width=\"" + coordinate(to - from) + "\" height=\"" +
           coordinate(area_bottom - area_top) + "\" fill=\"#e3edf9\"><title>" +
           escape_html(plot.caption) + "</title></rect>\n";
  }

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
  svg += "</g>\n<g class=\"tick-labels x\">\n";
  for (const Tick &tick : x_axis.ticks) {
    if (!tick.label.empty()) {
      append_text(svg, x_pixel(tick.value), area_bottom + tick_length + 12, "middle", tick.label);
    }
  }
  svg += "</g>\n<g class=\"tick-labels y\">\n";
  for (const Tick &tick : y_axis.ticks) {
    if (!tick.label.empty()) {
      append_text(svg, area_left - tick_length - 3, y_pixel(tick.value) + 4, "end", tick.label);
    }
  }
  svg += "</g>\n";
  append_text(svg, (area_left + area_right) / 2, x_label_baseline, "middle", axis_title(plot.x),
              " class=\"axis-title x\"");
  const std::string y_label_x = coordinate(14);
  const std::string y_label_y = coordinate((area_top + area_bottom) / 2);
  svg += "<text class=\"axis-title y\" x=\"" + y_label_x + "\" y=\"" + y_label_y +
         "\" text-anchor=\"middle\" transform=\"rotate(-90 " + y_label_x + " " + y_label_y +
         ")\">" + escape_html(axis_title(plot.y)) + "</text>\n";

  // The lines, each in its style.
  bool any_point = false;
  svg += "<g class=\"series\" fill=\"none\" stroke-width=\"1.5\" stroke-linejoin=\"round\" "
         "stroke-linecap=\"round\">\n";
  for (std::size_t index = 0; index < plot.series.size(); ++index) {
    const std::vector<Point> &points = prepared.drawn[first + index];
    const std::string path = line_path(points, y_axis, x_pixel, y_pixel);
    if (path.empty()) {
      continue;
    }
    svg += "<path";
    append_style(svg, line_styles[index]);
    svg +=
        " d=\"" + path + "\"><title>" + escape_html(plot.series[index].name) + "</title></path>\n";
    any_point = true;
  }
  svg += "</g>\n";
  if (!any_point) {
    append_text(svg, (area_left + area_right) / 2, (area_top + area_bottom) / 2, "middle",
                "aucune donnée", " fill=\"#777777\"");
  }

  // The legend under the x label, in as many columns as the names allow.
  if (!plot.series.empty()) {
    svg += "<g class=\"legend\">\n";
    const std::size_t columns = prepared.legend.columns;
    const double column_width = (area_right - area_left) / static_cast<double>(columns);
    for (std::size_t index = 0; index < plot.series.size(); ++index) {
      const double left = area_left + static_cast<double>(index % columns) * column_width;
      const double middle = legend_top + legend_row_height * static_cast<double>(index / columns) +
                            legend_row_height / 2;
      svg += "<line x1=\"" + coordinate(left) + "\" y1=\"" + coordinate(middle) + "\" x2=\"" +
             coordinate(left + 28) + "\" y2=\"" + coordinate(middle) + "\" stroke-width=\"1.5\"";
      append_style(svg, line_styles[index]);
      svg += "/>\n";
      const std::string &name = prepared.legend_names[first + index];
      const std::string shown = shortened(name, column_width - legend_name_offset - legend_gap);
      const std::string full_name =
          shown.size() < name.size() ? "<title>" + escape_html(name) + "</title>" : "";
      svg += "<text x=\"" + coordinate(left + legend_name_offset) + "\" y=\"" +
             coordinate(middle + 4) + "\">" + full_name + escape_html(shown) + "</text>\n";
    }
    svg += "</g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

} // namespace

Scale automatic_y_scale(const Plot &plot) { return prepare(plot, Scale::automatic).y_axis.scale; }

std::string plot_svg(const Plot &plot) {
  if (plot.series.size() > max_series_per_plot) {
    throw std::invalid_argument("a plot of " + std::to_string(plot.series.size()) +
                                " series: at most " + std::to_string(max_series_per_plot) +
                                " go in one, split it first");
  }
  return draw(plot, prepare(plot, plot.y.scale), 0);
}

std::vector<std::string> split_plot_svg(const Plot &plot) {
  const PreparedPlot prepared = prepare(plot, plot.y.scale);
  std::vector<std::string> parts;
  std::size_t first = 0;
  for (const Plot &part : split_plot(plot)) {
    parts.push_back(draw(part, prepared, first));
    first += part.series.size();
  }
  return parts;
}

} // namespace ssi::report
