/*
 * Writes one load's summed tables to disk, the responses to one file and the induced forces to
 * another. Both functions use the same output unit, so each closes it before the other opens it.
 * The files are staged: the run commits them once the load is done, and only then do they stand
 * under their names.
 */
#include "output_files.h"

#include <span>

#include "files/units.h"
#include "result_writers.h"
#include "unit_numbers.h"

namespace ssi::postproc {

// At each axis value the dynamic-mode rows come first; then the static-mode
// rows followed by the control-point rows.
void write_response_file(const LoadResults &results, const std::string &output_name) {
  const LoadShape &shape = results.shape;
  const ResultTables &tables = results.tables;
  const std::int64_t axis_length = shape.axis_length;
  const std::int64_t response_rows = shape.response_rows;
  const std::int64_t static_modes = shape.header.static_mode_count;
  // Rows count from 1, both ends included. With 2 static modes, 5 modal rows and 11 response rows,
  // the dynamic rows are 3 to 5, the static rows 1 to 2 and the point rows 6 to 11.
  const RowRange dynamic_rows{static_modes + 1, shape.modal_rows};
  const RowRange static_rows{1, static_modes};
  const RowRange point_rows{shape.modal_rows + 1, response_rows};
  const std::size_t size = shape.response_block();
  open_unit(output_unit, output_name + (shape.frequency ? ".h" : ".t"), OpenFor::staged_writing);
  if (shape.frequency) {
    // The view stops at this load's block; the table must hold at least that many values.
    const auto response = [&](const ComplexTable &table) {
      return ResponseTable<Complex>{std::span<const Complex>(table).first(size), axis_length,
                                    response_rows};
    };
    write_axis_header(output_unit, tables.frequency_axis, axis_length);
    for (const auto &table : tables.response) {
      write_real_parts(output_unit, response(table), dynamic_rows);
    }
    for (const auto &table : tables.response) {
      write_real_parts(output_unit, response(table), static_rows, point_rows);
    }
    // The imaginary parts form a second block with its own axis header, in the same row order as
    // the real parts.
    write_axis_header(output_unit, tables.frequency_axis, axis_length);
    for (const auto &table : tables.response) {
      write_imaginary_parts(output_unit, response(table), dynamic_rows);
    }
    for (const auto &table : tables.response) {
      write_imaginary_parts(output_unit, response(table), static_rows, point_rows);
    }
  } else {
    // A time load keeps plain reals in the complex tables' storage, so size counts doubles here.
    const auto response = [&](const ComplexTable &table) {
      return ResponseTable<double>{reals(table).first(size), axis_length, response_rows};
    };
    write_axis_header(output_unit, tables.time_axis, axis_length);
    for (const auto &table : tables.response) {
      write_values(output_unit, response(table), dynamic_rows);
    }
    for (const auto &table : tables.response) {
      write_values(output_unit, response(table), static_rows, point_rows);
    }
  }
  close_unit(output_unit);
}

void write_force_file(const LoadResults &results, const std::string &output_name) {
  const handover::Header &header = results.shape.header;
  open_unit(output_unit, output_name + ".f", OpenFor::staged_writing);
  // The frequency index runs fastest, then the modal unknown, then the column: with 10 frequencies
  // and 4 unknowns, the second column starts at offset 40.
  write_force_blocks(output_unit, {.values = results.tables.force,
                                   .frequencies = results.tables.force_axis,
                                   .frequency_count = header.force_frequency_count,
                                   .unknown_count = header.modal_dof_count,
                                   .column_count = results.force_columns});
  close_unit(output_unit);
}

} // namespace ssi::postproc
