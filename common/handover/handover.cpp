#include "handover.h"

#include <string>

#include "base/cnstop.h"
#include "base/located_error.h"
#include "base/source_position.h"
#include "files/units.h"
#include "records/free_format.h"
#include "records/record_io.h"

namespace ssi::handover {
Stop count_out_of_field(std::int64_t value) {
  return framed_stop("valeur hors du champ de 5 colonnes du fichier de passage : " +
                     std::to_string(value));
}

namespace {

// The layouts of the file, for its writer and its reader alike.
const Layout &whole_line() {
  static const Layout layout{"(a)"_layout};
  return layout;
}
const Layout &counts_line() {
  static const Layout layout{"(5i5)"_layout};
  return layout;
}

// The axis line names the load's axis; the reader looks for this word.
constexpr std::string_view frequency_axis_word = "FREQ";

void check_field(std::int64_t value) {
  if (!fits_count_field(value)) {
    throw count_out_of_field(value);
  }
}

std::int64_t code_of(LoadKind kind) { return static_cast<std::int64_t>(kind); }

// Whether a code read from the file names a load kind; any other would pass
// for none of them and send the load's files down no path at all.
bool is_load_kind(std::int64_t code) {
  return code >= code_of(LoadKind::structure_items_only) &&
         code <= code_of(LoadKind::fluid_sources);
}

// An integer record: five-column fields, so that a five-digit value beside
// another one reads back as it was written. Empty lines before it are passed
// over (a load without soil points leaves one after its count line).
template <std::size_t N>
std::array<std::int64_t, N> read_counts(int unit,
                                        SourcePosition where = SourcePosition::current()) {
  FixedString<80> line;
  do {
    read(unit, LayoutAt(whole_line(), where), line);
  } while (line.blank());
  std::array<std::int64_t, N> fields{};
  if (try_read_from(line.view(), counts_line(), std::span<std::int64_t>(fields)) != IoStatus::ok) {
    detail::read_failed(IoStatus::error, unit, where);
  }
  return fields;
}

// The counts and sizes of the file give the rows and columns of the tables,
// and the loads and sections the run goes through: a negative one would put
// rows before the first, or sections where the tables have no room.
void refuse_negative(const InputLine &at, std::int64_t value) {
  if (value < 0) {
    stop_at_line(at, expected_found("dimension positive ou nulle attendue", std::to_string(value)),
                 listed_stop(" dimension negative dans le fichier de passage"));
  }
}

} // namespace

void write_handover(int unit, const Header &header, std::span<const LoadGroup> loads) {
  static const Layout frequency_axis{"('FREQ')"_layout};
  static const Layout time_axis{"('TEMP')"_layout};
  static const Layout directions{"(3e15.6)"_layout};

  for (const std::int64_t value :
       {header.static_mode_count, header.dynamic_mode_count, header.control_element_count,
        header.modal_dof_count, header.force_frequency_count, header.load_count}) {
    check_field(value);
  }
  for (const LoadGroup &load : loads) {
    for (const std::int64_t value :
         {load.structure_count, load.soil_point_count, load.fluid_point_count, code_of(load.kind),
          load.axis_length}) {
      check_field(value);
    }
  }

  write(unit, whole_line(), header.generic_name.view());
  write(unit, counts_line(), header.static_mode_count, header.dynamic_mode_count,
        header.control_element_count, header.modal_dof_count, header.force_frequency_count);
  write(unit, counts_line(), header.load_count);
  write_list(unit, header.inclined_waves, header.force_file_given, header.load_postprocessing);

  std::vector<double> components;
  for (const LoadGroup &load : loads) {
    write(unit, counts_line(), load.structure_count, load.soil_point_count, load.fluid_point_count,
          code_of(load.kind));
    write(unit, load.in_frequency ? frequency_axis : time_axis);
    write(unit, counts_line(), load.axis_length);
    components.clear();
    for (const Direction &direction : load.soil_point_directions) {
      components.insert(components.end(), direction.begin(), direction.end());
    }
    // A load without soil points still writes the statement: one empty line.
    write(unit, directions, std::span<const double>(components));
  }
}

Header read_header(int unit, std::string_view expected_generic_name) {
  Header header;
  read(unit, whole_line(), header.generic_name);
  if (up_to_blank(header.generic_name.view()) != up_to_blank(expected_generic_name)) {
    std::string expected = "nom generique '";
    expected += up_to_blank(expected_generic_name);
    expected += "' attendu";
    stop_at_line(last_line_read(unit),
                 expected_found(expected, up_to_blank(header.generic_name.view())),
                 listed_stop(" erreur sur le nom generique"));
  }

  const auto sizes = read_counts<5>(unit);
  header.sizes_at = last_line_read(unit);
  header.static_mode_count = sizes[0];
  header.dynamic_mode_count = sizes[1];
  header.control_element_count = sizes[2];
  header.modal_dof_count = sizes[3];
  header.force_frequency_count = sizes[4];
  for (const std::int64_t size : sizes) {
    refuse_negative(header.sizes_at, size);
  }
  header.load_count = read_counts<1>(unit)[0];
  refuse_negative(last_line_read(unit), header.load_count);
  read_list(unit, header.inclined_waves, header.force_file_given, header.load_postprocessing);
  return header;
}

LoadGroup read_load_group(int unit) {
  LoadGroup load;
  const auto counts = read_counts<4>(unit);
  load.counts_at = last_line_read(unit);
  load.structure_count = counts[0];
  load.soil_point_count = counts[1];
  load.fluid_point_count = counts[2];
  if (!is_load_kind(counts[3])) {
    stop_at_line(
        load.counts_at,
        expected_found("type de chargement -1, 0, 1 ou 2 attendu", std::to_string(counts[3])),
        listed_stop(" type de chargement inconnu dans le fichier de passage"));
  }
  load.kind = static_cast<LoadKind>(counts[3]);
  for (std::size_t k = 0; k < 3; ++k) {
    refuse_negative(load.counts_at, counts[k]);
  }

  FixedString<80> axis_line;
  read(unit, whole_line(), axis_line);
  load.in_frequency = axis_line.view().find(frequency_axis_word) != std::string_view::npos;
  load.axis_length = read_counts<1>(unit)[0];
  load.axis_length_at = last_line_read(unit);
  refuse_negative(load.axis_length_at, load.axis_length);

  if (load.soil_point_count > max_soil_points_per_load) {
    stop_at_line(
        load.counts_at,
        expected_found("au plus 20 points de sol attendus", std::to_string(load.soil_point_count)),
        listed_stop(" trop de points de sol pour un chargement (20 au plus)"));
  }
  if (load.soil_point_count > 0) {
    load.soil_point_directions.resize(static_cast<std::size_t>(load.soil_point_count));
  }
  for (Direction &direction : load.soil_point_directions) {
    read_list(unit, direction[0], direction[1], direction[2]);
    load.directions_at.push_back(last_line_read(unit));
  }
  return load;
}

} // namespace ssi::handover
