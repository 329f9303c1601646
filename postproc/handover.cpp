#include "handover.h"

#include "source_position.h"
#include <span>

#include "cnstop.h"
#include "fixed_string.h"
#include "free_format.h"
#include "record_io.h"

namespace ssi::postproc {
namespace {

// An integer record: five-column fields, so that a five-digit value beside
// another one reads back as it was written. Empty lines before it are passed
// over (a load without soil points leaves one after its count line).
void read_integer_record(int unit, std::span<std::int64_t> fields,
                         SourcePosition where = SourcePosition::current()) {
  static const Layout whole_line{"(a)"};
  static const Layout five_fields{"(5i5)"};
  FixedString<80> line;
  do {
    read(unit, LayoutAt(whole_line, where), line);
  } while (line.blank());
  if (try_read_from(line.view(), five_fields, fields) != IoStatus::ok) {
    detail::read_failed(IoStatus::error, unit, where);
  }
}

} // namespace

void check_generic_name(int unit, std::string_view generic_name) {
  static const Layout whole_line{"(a)"};
  FixedString<70> recorded;
  read(unit, whole_line, recorded);
  if (up_to_blank(recorded.view()) != up_to_blank(generic_name)) {
    message_stop(" erreur sur le nom generique");
  }
}

void read_handover_header(int unit, HandOverHeader &header) {
  std::array<std::int64_t, 5> sizes{};
  read_integer_record(unit, sizes);
  header.static_mode_count = sizes[0];
  header.dynamic_mode_count = sizes[1];
  header.control_element_count = sizes[2];
  header.modal_dof_count = sizes[3];
  header.force_frequency_count = sizes[4];
  // The sizes give the rows and columns of every table of the run; a
  // negative one would put rows before the first.
  for (const std::int64_t size : sizes) {
    if (size < 0) {
      message_stop(" dimension negative dans le fichier de passage");
    }
  }
  std::array<std::int64_t, 1> load_count{};
  read_integer_record(unit, load_count);
  header.load_count = load_count[0];
  read_list(unit, header.inclined_waves, header.force_file_given, header.load_postprocessing);
}

void read_load_group(int unit, LoadGroup &group) {
  static const Layout whole_line{"(a)"};
  std::array<std::int64_t, 4> counts{};
  read_integer_record(unit, counts);
  group.load_structure_count = counts[0];
  group.load_soil_point_count = counts[1];
  group.load_fluid_point_count = counts[2];
  group.load_kind = counts[3];

  FixedString<80> axis_kind;
  read(unit, whole_line, axis_kind);
  group.load_is_freq = axis_kind.view().find("FREQ") != std::string_view::npos;
  std::array<std::int64_t, 1> axis_length{};
  read_integer_record(unit, axis_length);
  group.load_freq_count = group.load_is_freq ? axis_length[0] : 0;
  group.load_step_count = group.load_is_freq ? 0 : axis_length[0];

  if (group.load_soil_point_count > max_soil_points) {
    message_stop(" trop de points de sol pour un chargement (20 au plus)");
  }
  for (std::int64_t i = 0; i < group.load_soil_point_count; ++i) {
    auto &direction = group.point_direction[static_cast<std::size_t>(i)];
    read_list(unit, direction[0], direction[1], direction[2]);
  }
}

} // namespace ssi::postproc
