#include "plot.h"

namespace ssi::report {

std::vector<Plot> split_plot(const Plot& plot) { return {plot}; }

std::string plot_svg(const Plot&) { return "<svg></svg>"; }

} // namespace ssi::report
