#include "ptmurve_run.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cnstop.h"
#include "fixed_string.h"
#include "free_format.h"
#include "handover.h"
#include "record_io.h"
#include "result_readers.h"
#include "result_writers.h"
#include "table_operations.h"
#include "units.h"

namespace ssi::postproc {
namespace {

using handover::Header;
using handover::LoadGroup;
using handover::LoadKind;

// Limits of the tables. The tables themselves are sized from what each load
// needs; these are only checked.
constexpr std::int64_t mtench = 4'000'000; // modal part of a frequency or time table
constexpr std::int64_t response_complex_capacity = 4'000'000; // per response table
constexpr std::int64_t response_real_capacity = 8'000'000;    // the same storage holding reals
constexpr std::int64_t force_capacity = 4'000'000;            // complex values of the force table
constexpr std::int64_t axis_capacity = 5001;
constexpr std::int64_t highest_number = 99;   // two digits in the file names
constexpr std::size_t output_base_limit = 77; // room left for the dot and two digits

constexpr int handover_unit = 14;
constexpr std::array<int, 3> modal_units{11, 12, 13};
constexpr std::array<int, 3> point_units{21, 22, 23};
constexpr int force_unit = 24;
constexpr int output_unit = 10;

// The nine component files of a seismic load with inclined waves; the letter
// gives the component, whatever the digit.
constexpr std::string_view component_suffixes = "_1x_1y_1z_2x_2y_2z_3x_3y_3z";
constexpr std::array<std::string_view, 3> quantity_endings{".d", ".v", ".a"};

std::size_t count_of(std::int64_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

std::span<double> reals(std::vector<Complex> &table) {
  return {reinterpret_cast<double *>(table.data()), 2 * table.size()};
}

// Makes room for at least `count` values. A table that must grow is released
// first, so that the old and the new one are never held together.
void make_room(std::vector<Complex> &table, std::size_t count) {
  if (table.size() >= count) {
    return;
  }
  table = std::vector<Complex>();
  table.resize(count);
}

struct Tables {
  std::array<std::vector<Complex>, 3> response; // displacement, velocity, acceleration
  std::vector<Complex> work;                    // up to three component blocks
  std::vector<Complex> force;                   // one column of NFF x NM per force section
  // The axes keep the values of the last block read, from load to load.
  std::vector<double> frequency_axis = std::vector<double>(axis_capacity, 0.0);
  std::vector<double> time_axis = std::vector<double>(axis_capacity, 0.0);
  std::vector<double> force_axis = std::vector<double>(axis_capacity, 0.0);
};

// Names of the solver's result files of the current section.
struct ResultNames {
  std::size_t digits_at = 0; // the "00" of the base names
  std::string modal;         // generic name + ".00.mvfd"
  std::string point;         // generic name + ".00.csol"
  std::string force;         // generic name + ".00.frc"
  std::array<std::string, 3> modal_quantity;
  std::array<std::string, 3> point_quantity;

  void reset(std::string_view short_generic) {
    digits_at = short_generic.size() + 1;
    modal = std::string(short_generic) + ".00.mvfd";
    point = std::string(short_generic) + ".00.csol";
    force = std::string(short_generic) + ".00.frc";
  }
  void build_quantities() {
    for (std::size_t q = 0; q < 3; ++q) {
      modal_quantity[q] = modal + std::string(quantity_endings[q]);
      point_quantity[q] = point + std::string(quantity_endings[q]);
    }
  }
};

void write_section_number(std::string &name, std::size_t digits_at, std::int64_t section) {
  static const Layout two_digits{"(I2.2)"};
  write_to(std::span<char>(name.data() + digits_at, 2), two_digits, section);
}

// What one load reads and writes, with its sizes.
struct LoadRun {
  const Header &header;
  LoadGroup &group;
  Tables &tables;
  bool forces_wanted = false;
  std::int64_t nv = 0; // modal rows
  std::int64_t np = 0; // control points
  std::int64_t nr = 0; // response rows
  std::int64_t n = 0;  // axis length (frequencies or instants)
  bool frequency = true;
  std::int64_t force_columns = 0;

  LoadRun(const Header &header, LoadGroup &group, Tables &tables)
      : header(header), group(group), tables(tables) {
    forces_wanted = header.inclined_waves && header.force_file_given;
    nv = header.static_mode_count + header.dynamic_mode_count;
    np = header.control_element_count;
    nr = nv + 3 * np;
    frequency = group.in_frequency;
    n = group.axis_length;
  }

  std::int64_t section_count() const {
    return group.structure_count + group.soil_point_count + group.fluid_point_count;
  }
  std::int64_t force_column_capacity() const {
    return 3 * group.soil_point_count + group.structure_count + group.fluid_point_count;
  }
  bool seismic() const { return group.kind == LoadKind::seismic; }
  // The soil points of a seismic load are read as three components weighted
  // by their direction.
  bool three_components() const { return seismic() && group.soil_point_count > 0; }

  std::size_t response_block() const { return count_of(n) * count_of(nr); }
  std::size_t force_block() const {
    return count_of(header.force_frequency_count) * count_of(header.modal_dof_count);
  }

  // ---- reading ----

  // `rows` rows from row first_row on (counted from 0) of `groups` work blocks
  // from block first_block on, each group read from the file after the other.
  void read_rows(int unit, std::int64_t first_row, std::int64_t rows, std::size_t first_block = 0,
                 std::int64_t groups = 1) {
    const std::size_t offset = first_block * response_block() + count_of(first_row) * count_of(n);
    const BlockShape shape{
        .axis_length = n, .rows = rows, .groups = groups, .row_stride = n, .rows_per_group = nr};
    if (frequency) {
      read_frequency_results(unit, shape, tables.frequency_axis,
                             std::span<Complex>(tables.work).subspan(offset));
      return;
    }
    read_time_results(unit, shape, tables.time_axis, reals(tables.work).subspan(offset));
  }

  void add_weighted(std::size_t q, const Direction &direction) {
    if (frequency) {
      add_weighted_components(std::span<Complex>(tables.response[q]).first(response_block()),
                              tables.work, direction);
      return;
    }
    add_weighted_components(reals(tables.response[q]).first(response_block()), reals(tables.work),
                            direction);
  }

  void add_plain(std::size_t q) {
    if (frequency) {
      add_table(std::span<Complex>(tables.response[q]).first(response_block()), tables.work);
      return;
    }
    add_table(reals(tables.response[q]).first(response_block()), reals(tables.work));
  }

  void open_quantity_files(const ResultNames &names) {
    for (std::size_t q = 0; q < 3; ++q) {
      open_unit(modal_units[q], names.modal_quantity[q], OpenFor::reading);
      if (np > 0) {
        open_unit(point_units[q], names.point_quantity[q], OpenFor::reading);
      }
    }
  }
  void close_quantity_files() {
    for (std::size_t q = 0; q < 3; ++q) {
      close_unit(modal_units[q]);
      if (np > 0) {
        close_unit(point_units[q]);
      }
    }
  }

  // Each quantity's modal and point rows into work block 1, added unweighted.
  void read_single_files(const ResultNames &names) {
    open_quantity_files(names);
    for (std::size_t q = 0; q < 3; ++q) {
      read_rows(modal_units[q], 0, nv);
      if (np > 0) {
        read_rows(point_units[q], nv, 3 * np);
      }
      add_plain(q);
    }
    close_quantity_files();
  }

  // The responses of one soil point.
  void read_directional(ResultNames &names, const Direction &direction) {
    names.build_quantities();
    if (!seismic()) {
      read_single_files(names);
      return;
    }
    if (header.inclined_waves) {
      for (std::size_t q = 0; q < 3; ++q) {
        for (std::size_t i = 0; i < component_suffixes.size(); i += 3) {
          const std::string_view suffix = component_suffixes.substr(i, 3);
          const auto component = static_cast<std::size_t>(suffix[2] - 'x');
          open_unit(modal_units[q], names.modal_quantity[q] + std::string(suffix),
                    OpenFor::reading);
          open_unit(point_units[q], names.point_quantity[q] + std::string(suffix),
                    OpenFor::reading);
          read_rows(modal_units[q], 0, nv, component);
          if (np > 0) {
            read_rows(point_units[q], nv, 3 * np, component);
          }
          if (suffix[2] == 'z') {
            add_weighted(q, direction);
          }
          close_unit(modal_units[q]);
          close_unit(point_units[q]);
        }
      }
      return;
    }
    open_quantity_files(names);
    for (std::size_t q = 0; q < 3; ++q) {
      read_rows(modal_units[q], 0, nv, 0, 3);
      if (np > 0) {
        read_rows(point_units[q], nv, 3 * np, 0, 3);
      }
      add_weighted(q, direction);
    }
    close_quantity_files();
  }

  // NM rows of forces from the open force unit into work block `block`,
  // added into force column `column` (both counted from 0).
  void collect_forces(std::size_t block, std::size_t column) {
    const std::size_t size = force_block();
    const std::span<Complex> work = std::span<Complex>(tables.work).subspan(block * size, size);
    read_frequency_results(force_unit,
                           consecutive_rows(header.force_frequency_count, header.modal_dof_count),
                           tables.force_axis, work);
    add_table(std::span<Complex>(tables.force).subspan(column * size, size), work);
  }

  // The nine force files of a seismic load: columns 1, 2, 3 get the x, y, z forces.
  void read_nine_force_files(const ResultNames &names) {
    for (std::size_t i = 0; i < component_suffixes.size(); i += 3) {
      const std::string_view suffix = component_suffixes.substr(i, 3);
      const auto component = static_cast<std::size_t>(suffix[2] - 'x');
      open_unit(force_unit, names.force + std::string(suffix), OpenFor::reading);
      collect_forces(component, count_of(force_columns) + component);
      close_unit(force_unit);
    }
    force_columns += 3;
  }

  void read_one_force_file(const ResultNames &names) {
    open_unit(force_unit, names.force, OpenFor::reading);
    collect_forces(0, count_of(force_columns));
    force_columns += 1;
    close_unit(force_unit);
  }
};

// Everything that would not fit is refused before any file of the load is
// read or written.
void check_load(const LoadRun &load, std::int64_t load_number, std::int64_t section,
                std::size_t output_base_length) {
  const Header &header = load.header;
  if (header.load_postprocessing) {
    if (load.frequency && 2 * load.n * load.nv > mtench) {
      message_stop(" taille memoire insuffisante mtench");
    }
    if (!load.frequency && load.nv * load.n > mtench) {
      message_stop(" taille memoire insuffisante mtench");
    }
    if (load.n > axis_capacity) {
      message_stop(" axe des frequences ou des temps trop long (5001 valeurs au plus)");
    }
    const std::int64_t capacity =
        load.frequency ? response_complex_capacity : response_real_capacity;
    if (load.n * load.nr > capacity) {
      message_stop(" taille memoire insuffisante pour les tableaux de reponse");
    }
  }
  if (load.forces_wanted) {
    if (header.force_frequency_count > axis_capacity) {
      message_stop(" axe des frequences des efforts trop long (5001 valeurs au plus)");
    }
    if (header.force_frequency_count * header.modal_dof_count * load.force_column_capacity() >
        force_capacity) {
      message_stop(" taille memoire insuffisante pour le tableau des efforts");
    }
  }
  if (!header.load_postprocessing && !load.forces_wanted) {
    return;
  }
  if (load_number > highest_number) {
    message_stop(" numero de chargement superieur a 99");
  }
  if (section + load.section_count() > highest_number) {
    message_stop(" numero de section superieur a 99");
  }
  if (output_base_length > output_base_limit) {
    message_stop(" nom de sortie murve trop long (77 caracteres au plus)");
  }
  // Only a seismic load weights its results by the directions.
  if (header.load_postprocessing && load.seismic()) {
    for (const handover::Direction &direction : load.group.soil_point_directions) {
      if (direction[0] == 0.0 && direction[1] == 0.0 && direction[2] == 0.0) {
        message_stop(" direction de longueur nulle pour un point de sol");
      }
    }
  }
}

// Sizes the tables for the load and zeroes the part it uses.
void prepare_tables(const LoadRun &load, Tables &tables) {
  std::size_t work_reals = 0;
  if (load.header.load_postprocessing) {
    // A time load keeps its reals in the same storage, two per complex value.
    const std::size_t table_reals =
        load.frequency ? 2 * load.response_block() : load.response_block();
    for (std::vector<Complex> &table : tables.response) {
      make_room(table, (table_reals + 1) / 2);
      zero_table(reals(table).first(table_reals));
    }
    if (load.section_count() > 0) {
      work_reals = (load.three_components() ? 3 : 1) * table_reals;
    }
  }
  if (load.forces_wanted) {
    const std::size_t columns = count_of(load.force_column_capacity());
    make_room(tables.force, columns * load.force_block());
    zero_table(std::span<Complex>(tables.force).first(columns * load.force_block()));
    if (load.section_count() > 0) {
      work_reals = std::max(work_reals, (load.three_components() ? 3 : 1) * 2 * load.force_block());
    }
  }
  make_room(tables.work, (work_reals + 1) / 2);
}

// At each axis value the dynamic-mode rows come first; then the static-mode
// rows followed by the control-point rows.
void write_response_file(const LoadRun &load, const std::string &output_name) {
  const std::int64_t static_modes = load.header.static_mode_count;
  const RowRange dynamic_rows{static_modes + 1, load.nv};
  const RowRange static_rows{1, static_modes};
  const RowRange point_rows{load.nv + 1, load.nr};
  const std::size_t size = load.response_block();
  Tables &tables = load.tables;
  open_unit(output_unit, output_name + (load.frequency ? ".h" : ".t"), OpenFor::writing);
  if (load.frequency) {
    const auto response = [&](const std::vector<Complex> &table) {
      return ResponseTable<Complex>{std::span<const Complex>(table).first(size), load.n, load.nr};
    };
    write_axis_header(output_unit, tables.frequency_axis, load.n);
    for (const auto &table : tables.response) {
      write_real_parts(output_unit, response(table), dynamic_rows);
    }
    for (const auto &table : tables.response) {
      write_real_parts(output_unit, response(table), static_rows, point_rows);
    }
    write_axis_header(output_unit, tables.frequency_axis, load.n);
    for (const auto &table : tables.response) {
      write_imaginary_parts(output_unit, response(table), dynamic_rows);
    }
    for (const auto &table : tables.response) {
      write_imaginary_parts(output_unit, response(table), static_rows, point_rows);
    }
  } else {
    write_axis_header(output_unit, tables.time_axis, load.n);
    for (auto &table : tables.response) {
      write_values(output_unit, {reals(table).first(size), load.n, load.nr}, dynamic_rows);
    }
    for (auto &table : tables.response) {
      write_values(output_unit, {reals(table).first(size), load.n, load.nr}, static_rows,
                   point_rows);
    }
  }
  close_unit(output_unit);
}

void write_force_file(const LoadRun &load, const std::string &output_name) {
  open_unit(output_unit, output_name + ".f", OpenFor::writing);
  write_force_blocks(output_unit, {.values = load.tables.force,
                                   .frequencies = load.tables.force_axis,
                                   .frequency_count = load.header.force_frequency_count,
                                   .unknown_count = load.header.modal_dof_count,
                                   .column_count = load.force_columns});
  close_unit(output_unit);
}

} // namespace

void run_ptmurve() {
  static const Layout answer{"(a)"};
  FixedString<80> output_base;
  FixedString<80> generic_name;
  write_list(unit_stdout, "fichier de sortie murve");
  read(unit_stdin, answer, output_base);
  write_list(unit_stdout, "nom generique des fichiers VELK");
  read(unit_stdin, answer, generic_name);
  // The significant parts of the two names: up to their first blank.
  const std::size_t output_base_length = up_to_blank(output_base.view()).size();
  const std::string_view short_generic = up_to_blank(generic_name.view());

  open_unit(handover_unit, std::string(short_generic) + ".hovr", OpenFor::reading);
  const Header header = handover::read_header(handover_unit, generic_name.view());

  static const Layout load_suffix{"('.',i2.2)"};
  Tables tables;
  ResultNames names;
  std::int64_t section = 0;
  for (std::int64_t load_number = 1; load_number <= header.load_count; ++load_number) {
    LoadGroup group = handover::read_load_group(handover_unit);
    LoadRun load(header, group, tables);
    names.reset(short_generic);
    check_load(load, load_number, section, output_base_length);
    prepare_tables(load, tables);

    // Soil points first. A seismic load's nine force files are read once,
    // with its first section's number.
    bool first = true;
    for (handover::Direction &direction : group.soil_point_directions) {
      if (direction[0] != 0.0 || direction[1] != 0.0 || direction[2] != 0.0) {
        direction = unit_direction(direction);
      }
      ++section;
      write_section_number(names.modal, names.digits_at, section);
      write_section_number(names.point, names.digits_at, section);
      if (group.kind == LoadKind::soil_sources || (group.kind == LoadKind::seismic && first)) {
        write_section_number(names.force, names.digits_at, section);
      }
      if (header.load_postprocessing) {
        load.read_directional(names, direction);
      }
      if (!load.forces_wanted) {
        continue;
      }
      if (first && group.kind == LoadKind::seismic) {
        load.read_nine_force_files(names);
        first = false;
      } else if (group.kind == LoadKind::soil_sources) {
        load.read_one_force_file(names);
      }
    }

    // Then the structure items and the fluid points, one single file each.
    for (std::int64_t j = 0; j < group.structure_count + group.fluid_point_count; ++j) {
      ++section;
      write_section_number(names.modal, names.digits_at, section);
      write_section_number(names.point, names.digits_at, section);
      write_section_number(names.force, names.digits_at, section);
      if (header.load_postprocessing) {
        names.build_quantities();
        load.read_single_files(names);
      }
      if (load.forces_wanted) {
        load.read_one_force_file(names);
      }
    }

    if (!header.load_postprocessing && !load.forces_wanted) {
      continue;
    }
    // ".NN" over the first blank of the output base name.
    write_to(std::span<char>(output_base.data() + output_base_length, 3), load_suffix, load_number);
    const std::string output_name(output_base.view().substr(0, output_base_length + 3));
    if (header.load_postprocessing) {
      write_response_file(load, output_name);
    }
    if (load.forces_wanted) {
      write_force_file(load, output_name);
    }
  }
}

} // namespace ssi::postproc
