#pragma once
// A line plot written as inline SVG: named series of points against two
// labelled axes, at most eight series a plot, each in a colour and dash
// pattern that stay apart in a grey-scale print, with a legend.

#include <cstddef>
#include <limits>
#include <optional>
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
  // A value the axis reaches whatever the data, such as the end of a
  // record whose last sample comes one step before it; none when NaN.
  double reaches = std::numeric_limits<double>::quiet_NaN();
};

// A range of the x axis marked behind the lines, as an element of class
// "band".
struct Band {
  double low = 0;
  double high = 0;
};

struct Plot {
  std::string title;
  Axis x;
  Axis y;
  std::vector<Series> series;
  std::optional<Band> band{};
  std::string caption{}; // shown under the plot by the page; nothing when empty
};

inline constexpr std::size_t max_series_per_plot = 8;
inline constexpr int plot_width = 760;
// The height of a plot whose legend takes at most two rows; each row more
// makes it taller.
inline constexpr int plot_height = 360;

// A plot of more than max_series_per_plot series becomes several plots of at
// most that many, titled "title (1/3)", "title (2/3)" ...; a plot within the
// limit comes back as it is.
[[nodiscard]] std::vector<Plot> split_plot(const Plot &plot);

// The <svg> element of one plot. Throws std::invalid_argument for more than
// max_series_per_plot series (split_plot first). Values that are not finite
// are left out, and so are points at or below zero on a logarithmic x axis.
// A logarithmic y axis shows positive values only: a value at or below zero,
// or more than fifteen decades below the top, breaks the line, and a series
// without a value it can show is not drawn, its legend entry saying it is
// zero throughout ("nul partout") or has no positive value. A series of more
// points than the plot has pixel columns to show is thinned as
// ColumnDecimator does. A plot without a single drawable point shows empty
// axes and "aucune donnée", in the language of the programs' messages.
// Legend entries take as many columns as their names allow without meeting;
// a name too long for a row of its own is shortened at a blank, its whole
// text kept in the entry's and the line's tooltips.
[[nodiscard]] std::string plot_svg(const Plot &plot);

// The scale that the plot's y axis takes when it asks for the automatic
// one: what its data call for on their own.
[[nodiscard]] Scale automatic_y_scale(const Plot &plot);

// The <svg> elements of a plot of any number of series: the plots of
// split_plot, all drawn against the axes of the whole, so that the parts can
// be compared at a glance.
[[nodiscard]] std::vector<std::string> split_plot_svg(const Plot &plot);

} // namespace ssi::report
