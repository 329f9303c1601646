#include "load_results.h"

#include <span>
#include <string>

#include "files/units.h"
#include "records/record_io.h"
#include "result_readers.h"
#include "table_operations.h"
#include "unit_numbers.h"

namespace ssi::postproc {
namespace {

// `rows` rows from row first_row on (counted from 0) of `groups` work blocks
// from block first_block on, each group read from the file after the other.
void read_rows(LoadResults &results, int unit, std::int64_t first_row, std::int64_t rows,
               std::size_t first_block = 0, std::int64_t groups = 1) {
  const LoadShape &shape = results.shape;
  ResultTables &tables = results.tables;
  const std::size_t offset =
      first_block * shape.response_block() + count_of(first_row) * count_of(shape.axis_length);
  const BlockShape block_shape{.axis_length = shape.axis_length,
                               .rows = rows,
                               .groups = groups,
                               .row_stride = shape.axis_length,
                               .rows_per_group = shape.response_rows};
  if (shape.frequency) {
    read_frequency_results(unit, block_shape, tables.frequency_axis,
                           std::span<Complex>(tables.work).subspan(offset));
    return;
  }
  read_time_results(unit, block_shape, tables.time_axis, reals(tables.work).subspan(offset));
}

// The modal rows, then the control-point rows, of one quantity's files.
void read_section_rows(LoadResults &results, std::size_t quantity, std::size_t first_block = 0,
                       std::int64_t groups = 1) {
  const LoadShape &shape = results.shape;
  read_rows(results, modal_units[quantity], 0, shape.modal_rows, first_block, groups);
  if (shape.control_points > 0) {
    read_rows(results, point_units[quantity], shape.modal_rows, 3 * shape.control_points,
              first_block, groups);
  }
}

// Adds the three component blocks of the work table, weighted by the
// direction, into the response table of the quantity.
void add_weighted(LoadResults &results, std::size_t quantity, const Direction &direction) {
  ResultTables &tables = results.tables;
  const std::size_t size = results.shape.response_block();
  if (results.shape.frequency) {
    add_weighted_components(std::span<Complex>(tables.response[quantity]).first(size), tables.work,
                            direction);
    return;
  }
  add_weighted_components(reals(tables.response[quantity]).first(size), reals(tables.work),
                          direction);
}

// Adds the first block of the work table into the response table of the quantity.
void add_unweighted(LoadResults &results, std::size_t quantity) {
  ResultTables &tables = results.tables;
  const std::size_t size = results.shape.response_block();
  if (results.shape.frequency) {
    add_table(std::span<Complex>(tables.response[quantity]).first(size), tables.work);
    return;
  }
  add_table(reals(tables.response[quantity]).first(size), reals(tables.work));
}

// A control-point file is opened only where there are control points.
void open_quantity_files(const LoadResults &results, const SectionFiles &files) {
  for (std::size_t quantity = 0; quantity < 3; ++quantity) {
    open_unit(modal_units[quantity], files.modal[quantity], OpenFor::reading);
    if (results.shape.control_points > 0) {
      open_unit(point_units[quantity], files.point[quantity], OpenFor::reading);
    }
  }
}

void close_quantity_files(const LoadResults &results) {
  for (std::size_t quantity = 0; quantity < 3; ++quantity) {
    close_unit(modal_units[quantity]);
    if (results.shape.control_points > 0) {
      close_unit(point_units[quantity]);
    }
  }
}

// One file per quantity, added unweighted.
void add_single_responses(LoadResults &results, const SectionFiles &files) {
  open_quantity_files(results, files);
  for (std::size_t quantity = 0; quantity < 3; ++quantity) {
    read_section_rows(results, quantity);
    add_unweighted(results, quantity);
  }
  close_quantity_files(results);
}

// One file per quantity, holding the three components one after another.
void add_component_responses(LoadResults &results, const SectionFiles &files,
                             const Direction &direction) {
  open_quantity_files(results, files);
  for (std::size_t quantity = 0; quantity < 3; ++quantity) {
    read_section_rows(results, quantity, 0, 3);
    add_weighted(results, quantity, direction);
  }
  close_quantity_files(results);
}

// Nine files per quantity, each one component; the control-point files are
// opened even without control points.
void add_nine_file_responses(LoadResults &results, const SectionFiles &files,
                             const Direction &direction) {
  for (std::size_t quantity = 0; quantity < 3; ++quantity) {
    for (const std::string_view suffix : component_suffixes) {
      open_unit(modal_units[quantity], files.modal[quantity] + std::string(suffix),
                OpenFor::reading);
      open_unit(point_units[quantity], files.point[quantity] + std::string(suffix),
                OpenFor::reading);
      read_section_rows(results, quantity, component_of(suffix));
      if (component_of(suffix) == 2) {
        add_weighted(results, quantity, direction);
      }
      close_unit(modal_units[quantity]);
      close_unit(point_units[quantity]);
    }
  }
}

// The forces of every modal unknown from the open force unit into work
// block `block`, added into force column `column` (both counted from 0).
void collect_forces(LoadResults &results, std::size_t block, std::size_t column) {
  const handover::Header &header = results.shape.header;
  ResultTables &tables = results.tables;
  const std::size_t size = results.shape.force_block();
  const std::span<Complex> work = std::span<Complex>(tables.work).subspan(block * size, size);
  read_frequency_results(force_unit,
                         consecutive_rows(header.force_frequency_count, header.modal_dof_count),
                         tables.force_axis, work);
  add_table(std::span<Complex>(tables.force).subspan(column * size, size), work);
}

// The force file of one section into a new force column.
void add_one_force_file(LoadResults &results, const SectionFiles &files) {
  open_unit(force_unit, files.force, OpenFor::reading);
  collect_forces(results, 0, count_of(results.force_columns));
  results.force_columns += 1;
  close_unit(force_unit);
}

// The nine force files of a seismic load: three new force columns get the
// x, y and z forces, each summed over the three files of its letter.
void add_nine_force_files(LoadResults &results, const SectionFiles &files) {
  for (const std::string_view suffix : component_suffixes) {
    const std::size_t component = component_of(suffix);
    open_unit(force_unit, files.force + std::string(suffix), OpenFor::reading);
    collect_forces(results, component, count_of(results.force_columns) + component);
    close_unit(force_unit);
  }
  results.force_columns += 3;
}

} // namespace

void LoadResults::add_section(const SectionFiles &files, const Direction &direction) {
  switch (files.responses) {
  case ResponseFiles::none:
    break;
  case ResponseFiles::one_per_quantity:
    add_single_responses(*this, files);
    break;
  case ResponseFiles::components_in_one_file:
    add_component_responses(*this, files, direction);
    break;
  case ResponseFiles::nine_per_quantity:
    add_nine_file_responses(*this, files, direction);
    break;
  }
  switch (files.forces) {
  case ForceFiles::none:
    break;
  case ForceFiles::one:
    add_one_force_file(*this, files);
    break;
  case ForceFiles::nine:
    add_nine_force_files(*this, files);
    break;
  }
}

} // namespace ssi::postproc
