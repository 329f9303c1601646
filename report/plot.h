#pragma once
// A line plot written as inline SVG: named series of points against two
// labelled axes, at most eight series a plot, each in a colour and dash
// pattern that stay apart in a grey-scale print, with a legend.

#include <cstddef>
#include <string>
#include <vector>

#include "column_decimator.h"
#include "plot_scale.h"

namespace ssi::report {

struct Series {
  std::string name;
  std::vector<Point> points; // in x order, usually from ColumnDecimator::points()
};

struct Axis {
  std::string label; // "Frequency"
  std::string unit;  // "Hz"; shown as "Frequency (Hz)", nothing when empty
  Scale scale = Scale::linear;
};

struct Plot {
  std::string title;
  Axis x;
  Axis y;
  std::vector<Series> series;
};

inline constexpr std::size_t max_series_per_plot = 8;
inline constexpr int plot_width = 760;
inline constexpr int plot_height = 360;

// A plot of more than max_series_per_plot series becomes several plots of at
// most that many, titled "title (1/3)", "title (2/3)" ...; a plot within the
// limit comes back as it is.
[[nodiscard]] std::vector<Plot> split_plot(const Plot &plot);

// The <svg> element of one plot. Throws std::invalid_argument for more than
// max_series_per_plot series (split_plot first). Values that are not finite
// are left out, and so are points at or below zero on a logarithmic x axis;
// on a logarithmic y axis such values, and those more than fifteen decades
// below the top, are drawn on the bottom edge. A series of more points than
// the plot has pixel columns to show is thinned as ColumnDecimator does. A
// plot without a single drawable point shows empty axes and "aucune donnée",
// in the language of the programs' messages.
[[nodiscard]] std::string plot_svg(const Plot &plot);

// The <svg> elements of a plot of any number of series: the plots of
// split_plot, all drawn against the axes of the whole, so that the parts can
// be compared at a glance.
[[nodiscard]] std::vector<std::string> split_plot_svg(const Plot &plot);

} // namespace ssi::report
