#include "result_tables.h"

#include <algorithm>

#include "table_operations.h"

namespace ssi::postproc {
namespace {

// Makes room for at least `count` values, zero in a new table (its storage
// comes zeroed); returns whether the table is new (and so all zero already). A table that must grow
// is released first, so that the old and the new one are never held
// together.
bool make_room(ComplexTable &table, std::size_t count) {
  if (table.size() >= count) {
    return false;
  }
  table = ComplexTable();
  table.resize(count);
  return true;
}

} // namespace

std::span<double> reals(ComplexTable &table) {
  return {reinterpret_cast<double *>(table.data()), 2 * table.size()};
}

std::span<const double> reals(const ComplexTable &table) {
  return {reinterpret_cast<const double *>(table.data()), 2 * table.size()};
}

void prepare_tables(ResultTables &tables, const LoadShape &shape) {
  const std::size_t components = shape.three_components() ? 3 : 1;
  std::size_t work_reals = 0;
  if (shape.header.load_postprocessing) {
    const std::size_t table_reals =
        shape.frequency ? 2 * shape.response_block() : shape.response_block();
    // A new table comes zeroed; one kept from the load before is cleared
    // over the part this load uses.
    for (ComplexTable &table : tables.response) {
      if (!make_room(table, (table_reals + 1) / 2)) {
        zero_table(reals(table).first(table_reals));
      }
    }
    if (shape.section_count() > 0) {
      work_reals = components * table_reals;
    }
  }
  if (shape.forces_wanted) {
    const std::size_t columns = count_of(shape.force_column_capacity());
    if (!make_room(tables.force, columns * shape.force_block())) {
      zero_table(std::span<Complex>(tables.force).first(columns * shape.force_block()));
    }
    if (shape.section_count() > 0) {
      work_reals = std::max(work_reals, components * 2 * shape.force_block());
    }
  }
  make_room(tables.work, (work_reals + 1) / 2);
}

} // namespace ssi::postproc
