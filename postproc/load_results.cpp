#include "load_results.h"

#include <algorithm>
#include <span>

#include "cnstop.h"
#include "located_error.h"
#include "record_io.h"
#include "result_readers.h"
#include "result_writers.h"
#include "table_operations.h"
#include "units.h"

namespace ssi::postproc {
namespace {

// Limits of the tables. The tables themselves are sized from what each load
// needs; these are only checked.
constexpr std::int64_t modal_table_capacity = 4'000'000;      // modal part of a response table
constexpr std::int64_t response_complex_capacity = 4'000'000; // per response table
constexpr std::int64_t response_real_capacity = 8'000'000;    // the same storage holding reals
constexpr std::int64_t force_capacity = 4'000'000;            // complex values of the force table
constexpr std::int64_t highest_number = 99;                   // two digits in the file names
constexpr std::size_t output_base_limit = 77; // room left for the dot and two digits

constexpr std::array<int, 3> modal_units{11, 12, 13};
constexpr std::array<int, 3> point_units{21, 22, 23};
constexpr int force_unit = 24;
constexpr int output_unit = 10;

// The nine component files of a seismic load with inclined waves; the letter
// gives the component, whatever the digit.
constexpr std::string_view component_suffixes = "_1x_1y_1z_2x_2y_2z_3x_3y_3z";
constexpr std::array<std::string_view, 3> quantity_endings{".d", ".v", ".a"};

std::size_t count_of(std::int64_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// A time load keeps its reals in the complex storage, two per value.
std::span<double> reals(ComplexTable &table) {
  return {reinterpret_cast<double *>(table.data()), 2 * table.size()};
}

// Makes room for at least `count` values, zero in a new table. A table that
// must grow is released first, so that the old and the new one are never
// held together.
void make_room(ComplexTable &table, std::size_t count) {
  if (table.size() >= count) {
    return;
  }
  table = ComplexTable();
  table.resize(count);
  zero_table(table);
}

void write_section_number(std::string &name, std::size_t digits_at, std::int64_t section) {
  static const Layout two_digits{"(I2.2)"_layout};
  write_to(std::span<char>(name.data() + digits_at, 2), two_digits, section);
}

// Every soil point's three force columns, and one per other section.
std::int64_t force_column_capacity(const handover::LoadGroup &load) {
  return 3 * load.soil_point_count + load.structure_count + load.fluid_point_count;
}

// The soil points of a seismic load are read as three components weighted
// by their direction.
bool three_components(const LoadResults &results) {
  return results.seismic() && results.load.soil_point_count > 0;
}

// `rows` rows from row first_row on (counted from 0) of `groups` work blocks
// from block first_block on, each group read from the file after the other.
void read_rows(LoadResults &results, int unit, std::int64_t first_row, std::int64_t rows,
               std::size_t first_block = 0, std::int64_t groups = 1) {
  ResultTables &tables = results.tables;
  const std::size_t offset =
      first_block * results.response_block() + count_of(first_row) * count_of(results.axis_length);
  const BlockShape shape{.axis_length = results.axis_length,
                         .rows = rows,
                         .groups = groups,
                         .row_stride = results.axis_length,
                         .rows_per_group = results.response_rows};
  if (results.frequency) {
    read_frequency_results(unit, shape, tables.frequency_axis,
                           std::span<Complex>(tables.work).subspan(offset));
    return;
  }
  read_time_results(unit, shape, tables.time_axis, reals(tables.work).subspan(offset));
}

// The modal rows, then the control-point rows, of one quantity's files.
void read_section_rows(LoadResults &results, std::size_t quantity, std::size_t first_block = 0,
                       std::int64_t groups = 1) {
  read_rows(results, modal_units[quantity], 0, results.modal_rows, first_block, groups);
  if (results.control_points > 0) {
    read_rows(results, point_units[quantity], results.modal_rows, 3 * results.control_points,
              first_block, groups);
  }
}

// Adds the three component blocks of the work table, weighted by the
// direction, into the response table of the quantity.
void add_weighted(LoadResults &results, std::size_t quantity, const Direction &direction) {
  ResultTables &tables = results.tables;
  const std::size_t size = results.response_block();
  if (results.frequency) {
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
  const std::size_t size = results.response_block();
  if (results.frequency) {
    add_table(std::span<Complex>(tables.response[quantity]).first(size), tables.work);
    return;
  }
  add_table(reals(tables.response[quantity]).first(size), reals(tables.work));
}

// A control-point file is opened only where there are control points.
void open_quantity_files(const LoadResults &results, const ResultNames &names) {
  for (std::size_t quantity = 0; quantity < 3; ++quantity) {
    open_unit(modal_units[quantity], names.modal_quantity[quantity], OpenFor::reading);
    if (results.control_points > 0) {
      open_unit(point_units[quantity], names.point_quantity[quantity], OpenFor::reading);
    }
  }
}

void close_quantity_files(const LoadResults &results) {
  for (std::size_t quantity = 0; quantity < 3; ++quantity) {
    close_unit(modal_units[quantity]);
    if (results.control_points > 0) {
      close_unit(point_units[quantity]);
    }
  }
}

// The forces of every modal unknown from the open force unit into work
// block `block`, added into force column `column` (both counted from 0).
void collect_forces(LoadResults &results, std::size_t block, std::size_t column) {
  ResultTables &tables = results.tables;
  const std::size_t size = results.force_block();
  const std::span<Complex> work = std::span<Complex>(tables.work).subspan(block * size, size);
  read_frequency_results(
      force_unit,
      consecutive_rows(results.header.force_frequency_count, results.header.modal_dof_count),
      tables.force_axis, work);
  add_table(std::span<Complex>(tables.force).subspan(column * size, size), work);
}

} // namespace

namespace {

// "au plus <most> <what> attendus, trouve '<found>'": a count of the
// hand-over file beyond what the tables take.
std::string at_most(std::int64_t most, std::string_view what, std::int64_t found) {
  std::string expected = "au plus " + std::to_string(most) + " ";
  expected += what;
  return expected_found(expected, std::to_string(found));
}

} // namespace

void ResultNames::reset(std::string_view short_generic) {
  digits_at = short_generic.size() + 1;
  modal = std::string(short_generic) + ".00.mvfd";
  point = std::string(short_generic) + ".00.csol";
  force = std::string(short_generic) + ".00.frc";
}

void ResultNames::number_results(std::int64_t section) {
  write_section_number(modal, digits_at, section);
  write_section_number(point, digits_at, section);
}

void ResultNames::number_forces(std::int64_t section) {
  write_section_number(force, digits_at, section);
}

void ResultNames::build_quantities() {
  for (std::size_t quantity = 0; quantity < 3; ++quantity) {
    modal_quantity[quantity] = modal + std::string(quantity_endings[quantity]);
    point_quantity[quantity] = point + std::string(quantity_endings[quantity]);
  }
}

LoadResults::LoadResults(const handover::Header &header, const handover::LoadGroup &load,
                         ResultTables &tables)
    : header(header), load(load), tables(tables) {
  forces_wanted = header.inclined_waves && header.force_file_given;
  frequency = load.in_frequency;
  axis_length = load.axis_length;
  modal_rows = header.static_mode_count + header.dynamic_mode_count;
  control_points = header.control_element_count;
  response_rows = modal_rows + 3 * control_points;
}

std::int64_t LoadResults::section_count() const {
  return load.structure_count + load.soil_point_count + load.fluid_point_count;
}

std::size_t LoadResults::response_block() const {
  return count_of(axis_length) * count_of(response_rows);
}

std::size_t LoadResults::force_block() const {
  return count_of(header.force_frequency_count) * count_of(header.modal_dof_count);
}

// Each refusal that a count of the hand-over file causes names the line of
// that count: the axis length for the response tables, the sizes for the
// force tables, the load's counts for its numbers, the direction's own line.
// The output name is an answer, not a line of a file.
void LoadResults::check_capacities(std::int64_t load_number, std::int64_t sections_before,
                                   std::size_t output_base_length) const {
  if (header.load_postprocessing) {
    // A frequency load's modal part counts two reals per value.
    if (frequency && 2 * axis_length * modal_rows > modal_table_capacity) {
      stop_at_line(
          load.axis_length_at,
          at_most(modal_table_capacity / (2 * modal_rows), "valeurs d axe attendues", axis_length),
          [] { message_stop(" taille memoire insuffisante mtench"); });
    }
    if (!frequency && modal_rows * axis_length > modal_table_capacity) {
      stop_at_line(
          load.axis_length_at,
          at_most(modal_table_capacity / modal_rows, "valeurs d axe attendues", axis_length),
          [] { message_stop(" taille memoire insuffisante mtench"); });
    }
    if (axis_length > axis_capacity) {
      stop_at_line(
          load.axis_length_at, at_most(axis_capacity, "valeurs d axe attendues", axis_length), [] {
            message_stop(" axe des frequences ou des temps trop long (5001 valeurs au plus)");
          });
    }
    const std::int64_t capacity = frequency ? response_complex_capacity : response_real_capacity;
    if (axis_length * response_rows > capacity) {
      stop_at_line(load.axis_length_at,
                   at_most(capacity / response_rows, "valeurs d axe attendues", axis_length), [] {
                     message_stop(" taille memoire insuffisante pour les tableaux de reponse");
                   });
    }
  }
  if (forces_wanted) {
    if (header.force_frequency_count > axis_capacity) {
      stop_at_line(
          header.sizes_at,
          at_most(axis_capacity, "frequences d efforts attendues", header.force_frequency_count),
          [] { message_stop(" axe des frequences des efforts trop long (5001 valeurs au plus)"); });
    }
    const std::int64_t columns = header.modal_dof_count * force_column_capacity(load);
    if (header.force_frequency_count * columns > force_capacity) {
      stop_at_line(
          header.sizes_at,
          at_most(force_capacity / columns, "frequences d efforts attendues",
                  header.force_frequency_count),
          [] { message_stop(" taille memoire insuffisante pour le tableau des efforts"); });
    }
  }
  if (!header.load_postprocessing && !forces_wanted) {
    return;
  }
  if (load_number > highest_number) {
    stop_at_line(load.counts_at, at_most(highest_number, "chargements attendus", load_number),
                 [] { message_stop(" numero de chargement superieur a 99"); });
  }
  if (sections_before + section_count() > highest_number) {
    stop_at_line(load.counts_at,
                 at_most(highest_number - sections_before, "sections attendues", section_count()),
                 [] { message_stop(" numero de section superieur a 99"); });
  }
  if (output_base_length > output_base_limit) {
    message_stop(" nom de sortie murve trop long (77 caracteres au plus)");
  }
  // Only a seismic load weights its results by the directions.
  if (header.load_postprocessing && seismic()) {
    for (std::size_t point = 0; point < load.soil_point_directions.size(); ++point) {
      if (is_zero(load.soil_point_directions[point])) {
        stop_at_line(load.directions_at[point],
                     "direction de longueur non nulle attendue, trouve '0 0 0'",
                     [] { message_stop(" direction de longueur nulle pour un point de sol"); });
      }
    }
  }
}

void LoadResults::prepare_tables() {
  std::size_t work_reals = 0;
  if (header.load_postprocessing) {
    const std::size_t table_reals = frequency ? 2 * response_block() : response_block();
    for (ComplexTable &table : tables.response) {
      make_room(table, (table_reals + 1) / 2);
      zero_table(reals(table).first(table_reals));
    }
    if (section_count() > 0) {
      work_reals = (three_components(*this) ? 3 : 1) * table_reals;
    }
  }
  if (forces_wanted) {
    const std::size_t columns = count_of(force_column_capacity(load));
    make_room(tables.force, columns * force_block());
    zero_table(std::span<Complex>(tables.force).first(columns * force_block()));
    if (section_count() > 0) {
      work_reals = std::max(work_reals, (three_components(*this) ? 3 : 1) * 2 * force_block());
    }
  }
  make_room(tables.work, (work_reals + 1) / 2);
}

void LoadResults::read_soil_point_responses(const ResultNames &names, const Direction &direction) {
  if (!seismic()) {
    read_single_responses(names);
    return;
  }
  if (header.inclined_waves) {
    // Nine files per quantity, each one component; the control-point files
    // are opened even without control points.
    for (std::size_t quantity = 0; quantity < 3; ++quantity) {
      for (std::size_t i = 0; i < component_suffixes.size(); i += 3) {
        const std::string_view suffix = component_suffixes.substr(i, 3);
        const auto component = static_cast<std::size_t>(suffix[2] - 'x');
        open_unit(modal_units[quantity], names.modal_quantity[quantity] + std::string(suffix),
                  OpenFor::reading);
        open_unit(point_units[quantity], names.point_quantity[quantity] + std::string(suffix),
                  OpenFor::reading);
        read_section_rows(*this, quantity, component);
        if (suffix[2] == 'z') {
          add_weighted(*this, quantity, direction);
        }
        close_unit(modal_units[quantity]);
        close_unit(point_units[quantity]);
      }
    }
    return;
  }
  // One file per quantity, holding the three components one after another.
  open_quantity_files(*this, names);
  for (std::size_t quantity = 0; quantity < 3; ++quantity) {
    read_section_rows(*this, quantity, 0, 3);
    add_weighted(*this, quantity, direction);
  }
  close_quantity_files(*this);
}

void LoadResults::read_single_responses(const ResultNames &names) {
  open_quantity_files(*this, names);
  for (std::size_t quantity = 0; quantity < 3; ++quantity) {
    read_section_rows(*this, quantity);
    add_unweighted(*this, quantity);
  }
  close_quantity_files(*this);
}

void LoadResults::read_nine_force_files(const ResultNames &names) {
  for (std::size_t i = 0; i < component_suffixes.size(); i += 3) {
    const std::string_view suffix = component_suffixes.substr(i, 3);
    const auto component = static_cast<std::size_t>(suffix[2] - 'x');
    open_unit(force_unit, names.force + std::string(suffix), OpenFor::reading);
    collect_forces(*this, component, count_of(force_columns) + component);
    close_unit(force_unit);
  }
  force_columns += 3;
}

void LoadResults::read_one_force_file(const ResultNames &names) {
  open_unit(force_unit, names.force, OpenFor::reading);
  collect_forces(*this, 0, count_of(force_columns));
  force_columns += 1;
  close_unit(force_unit);
}

// At each axis value the dynamic-mode rows come first; then the static-mode
// rows followed by the control-point rows.
void LoadResults::write_response_file(const std::string &output_name) const {
  const std::int64_t static_modes = header.static_mode_count;
  const RowRange dynamic_rows{static_modes + 1, modal_rows};
  const RowRange static_rows{1, static_modes};
  const RowRange point_rows{modal_rows + 1, response_rows};
  const std::size_t size = response_block();
  open_unit(output_unit, output_name + (frequency ? ".h" : ".t"), OpenFor::staged_writing);
  if (frequency) {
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
    write_axis_header(output_unit, tables.frequency_axis, axis_length);
    for (const auto &table : tables.response) {
      write_imaginary_parts(output_unit, response(table), dynamic_rows);
    }
    for (const auto &table : tables.response) {
      write_imaginary_parts(output_unit, response(table), static_rows, point_rows);
    }
  } else {
    const auto response = [&](ComplexTable &table) {
      return ResponseTable<double>{reals(table).first(size), axis_length, response_rows};
    };
    write_axis_header(output_unit, tables.time_axis, axis_length);
    for (auto &table : tables.response) {
      write_values(output_unit, response(table), dynamic_rows);
    }
    for (auto &table : tables.response) {
      write_values(output_unit, response(table), static_rows, point_rows);
    }
  }
  close_unit(output_unit);
}

void LoadResults::write_force_file(const std::string &output_name) const {
  open_unit(output_unit, output_name + ".f", OpenFor::staged_writing);
  write_force_blocks(output_unit, {.values = tables.force,
                                   .frequencies = tables.force_axis,
                                   .frequency_count = header.force_frequency_count,
                                   .unknown_count = header.modal_dof_count,
                                   .column_count = force_columns});
  close_unit(output_unit);
}

} // namespace ssi::postproc
