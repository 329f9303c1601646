// The tables the results of the run are summed into: three response tables,
// a work table that each section's files are read into, the force table and
// the axes. They are sized for the load that needs them and kept for the
// next one.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "capacities.h"
#include "load_shape.h"
#include "numbers.h"

namespace ssi::postproc {

// Storage of the large tables: new values are left unset by the vector and
// cleared by the owner, on every thread, which also brings the pages in on
// every thread.
template <class Value> struct ClearedByOwner : std::allocator<Value> {
  ClearedByOwner() = default;
  template <class Other> ClearedByOwner(const ClearedByOwner<Other> &) noexcept {}
  template <class Other> void construct(Other *) noexcept {}
  template <class Other, class... Arguments> void construct(Other *at, Arguments &&...arguments) {
    std::construct_at(at, std::forward<Arguments>(arguments)...);
  }
};
using ComplexTable = std::vector<Complex, ClearedByOwner<Complex>>;

// The tables of the run. The axes keep the values of the last block read,
// from load to load.
struct ResultTables {
  std::array<ComplexTable, 3> response; // displacement, velocity, acceleration
  ComplexTable work;                    // up to three component blocks
  ComplexTable force;                   // per force column, the forces of every modal unknown
  std::vector<double> frequency_axis = std::vector<double>(axis_capacity, 0.0);
  std::vector<double> time_axis = std::vector<double>(axis_capacity, 0.0);
  std::vector<double> force_axis = std::vector<double>(axis_capacity, 0.0);
};

// A time load keeps its reals in the complex storage, two per value.
std::span<double> reals(ComplexTable &table);
std::span<const double> reals(const ComplexTable &table);

// Sizes the tables for the load and zeroes the part it uses.
void prepare_tables(ResultTables &tables, const LoadShape &shape);

} // namespace ssi::postproc
