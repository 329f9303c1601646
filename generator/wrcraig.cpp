// The reduced-model file: the static matrices column by column, then for
// each dynamic mode its frequency, mass and damping with its coupling
// columns. Every column is one statement, so every column starts a line.
#include <algorithm>

#include "check.h"
#include "record_io.h"
#include "writers.h"

namespace ssi::generator {

void wrcraig(std::span<const double> static_mass, std::span<const double> static_stiffness,
             std::span<const double> coupling_mass, std::span<const double> coupling_stiffness,
             std::span<const double> modal_mass, std::span<const double> /*modal_stiffness*/,
             std::span<const double> modal_frequency, std::span<const double> modal_damping,
             std::span<const double> static_damping, std::span<const double> coupling_damping,
             std::int64_t static_mode_count, std::int64_t dynamic_mode_count, bool damping_given,
             int unit) {
  static const Layout heading_with_damping{"('CRAIG',2X,2I5,' AMORTISSEMENT ')"};
  static const Layout heading{"('CRAIG',2X,2I5)"};
  static const Layout values{"(5e18.10)"};

  write(unit, damping_given ? heading_with_damping : heading, static_mode_count,
        dynamic_mode_count);

  const auto ns = static_cast<std::size_t>(std::max<std::int64_t>(static_mode_count, 0));
  const auto nd = static_cast<std::size_t>(std::max<std::int64_t>(dynamic_mode_count, 0));
  const auto columns = [&](std::span<const double> matrix, std::size_t count) {
    SSI_CHECK(matrix.size() >= ns * count, "matrix shorter than its columns");
    for (std::size_t j = 0; j < count; ++j) {
      write(unit, values, matrix.subspan(ns * j, ns));
    }
  };
  if (ns > 0) {
    columns(static_mass, ns);
    columns(static_stiffness, ns);
    if (damping_given) {
      columns(static_damping, ns);
    }
  }

  SSI_CHECK(modal_frequency.size() >= nd && modal_mass.size() >= nd && modal_damping.size() >= nd,
            "modal tables shorter than the dynamic modes");
  for (std::size_t j = 0; j < nd; ++j) {
    write(unit, values, modal_frequency[j], modal_mass[j], modal_damping[j]);
    // With no static mode each of these is an empty line.
    write(unit, values, coupling_mass.subspan(ns * j, ns));
    write(unit, values, coupling_stiffness.subspan(ns * j, ns));
    if (damping_given) {
      write(unit, values, coupling_damping.subspan(ns * j, ns));
    }
  }
}

} // namespace ssi::generator
