// The tables the results of the run are summed into: three response tables,
// a work table that each section's files are read into, the force table and
// the axes. They are sized for the load that needs them and kept for the
// next one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "capacities.h"
#include "load_shape.h"

namespace ssi::postproc {

// Zeroed memory from the system: a mapping of its own for a large table,
// asked to be backed by huge pages, calloc below that.
void *allocate_zeroed(std::size_t bytes);
void release_zeroed(void *memory, std::size_t bytes) noexcept;

// Storage of the large tables: memory the system hands over zeroed, whose
// values the vector leaves as they are. A new table is so all zero without a
// pass of ours, and only the pages a load writes are ever brought in: for a
// large table in huge pages, so that bringing them in takes one fault and
// one clearing a 2 MB page, not two faults a 4 KB page (the first of which
// maps the zero page when a sum reads the table before writing it): a few
// hundred faults for a table, not tens of thousands.
template <class Value> struct ZeroedStorage {
  using value_type = Value;
  ZeroedStorage() = default;
  template <class Other> ZeroedStorage(const ZeroedStorage<Other> &) noexcept {}
  Value *allocate(std::size_t count) {
    if (count > SIZE_MAX / sizeof(Value)) {
      throw std::bad_alloc();
    }
    return static_cast<Value *>(allocate_zeroed(count * sizeof(Value)));
  }
  void deallocate(Value *memory, std::size_t count) noexcept {
    release_zeroed(memory, count * sizeof(Value));
  }
  template <class Other> void construct(Other *) noexcept {}
  template <class Other, class... Arguments> void construct(Other *at, Arguments &&...arguments) {
    std::construct_at(at, std::forward<Arguments>(arguments)...);
  }
  template <class Other> bool operator==(const ZeroedStorage<Other> &) const noexcept {
    return true;
  }
};

using ComplexTable = std::vector<Complex, ZeroedStorage<Complex>>;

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
