// The reduced-model file: the static matrices column by column, then for
// each dynamic mode its frequency, mass and damping with its coupling
// columns. Every column is one statement, so every column starts a line.
// The modal stiffness read from the exchange file is not written.
#include "base/check.h"
#include "dataset_writers.h"
#include "records/parallel_io.h"
#include "records/record_io.h"

namespace ssi::generator {

void write_reduced_model(int unit, const Model &model) {
  static const Layout heading_with_damping{"('CRAIG',2X,2I5,' AMORTISSEMENT ')"_layout};
  static const Layout heading{"('CRAIG',2X,2I5)"_layout};
  static const Layout values{"(5e18.10)"_layout};

  const bool damping = model.damping_given;
  write(unit, damping ? heading_with_damping : heading, model.static_mode_count,
        model.dynamic_mode_count);

  const std::size_t ns = count_of(model.static_mode_count);
  const std::size_t nd = count_of(model.dynamic_mode_count);
  // A column: 18 columns a value, five values a line.
  const std::size_t column_bytes = 18 * ns + ns / 5 + 1;
  const auto columns = [&](const GrowingTable<double> &matrix, std::size_t count) {
    SSI_CHECK(matrix.size() >= ns * count, "matrix shorter than its columns");
    write_in_parallel(unit, count, column_bytes, [&](std::size_t j) {
      write(unit, values, matrix.span().subspan(ns * j, ns));
    });
  };
  if (ns > 0) {
    columns(model.static_mass, ns);
    columns(model.static_stiffness, ns);
    if (damping) {
      columns(model.static_damping, ns);
    }
  }

  SSI_CHECK(model.modal_frequency.size() >= nd && model.modal_mass.size() >= nd &&
                model.modal_damping.size() >= nd,
            "modal tables shorter than the dynamic modes");
  const auto column = [&](const GrowingTable<double> &matrix, std::size_t j) {
    return matrix.span().subspan(ns * j, ns);
  };
  write_in_parallel(unit, nd, 3 * column_bytes + 55, [&](std::size_t j) {
    write(unit, values, model.modal_frequency[j], model.modal_mass[j], model.modal_damping[j]);
    // With no static mode each of these is an empty line.
    write(unit, values, column(model.coupling_mass, j));
    write(unit, values, column(model.coupling_stiffness, j));
    if (damping) {
      write(unit, values, column(model.coupling_damping, j));
    }
  });
}

} // namespace ssi::generator
