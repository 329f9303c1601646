// The hand-over file: what the post-processor must know of the solver run
// (the generic name, the sizes of the modal problem, the result families
// asked for, and for every load its counts, its axis and the directions of
// its soil points).
#include <algorithm>
#include <string>
#include <vector>

#include "check.h"
#include "cnstop.h"
#include "free_format.h"
#include "record_io.h"
#include "writers.h"

namespace ssi::generator {

namespace {

// A "(5i5)" field holds -9999 to 99999; anything else would be asterisks
// that the post-processor cannot read back.
void check_field(std::int64_t value) {
  if (value < -9999 || value > 99999) {
    cnstop("valeur hors du champ de 5 colonnes du fichier de passage : " + std::to_string(value));
  }
}

} // namespace

void wrhand(int unit, std::string_view generic_name, std::int64_t static_mode_count,
            std::int64_t dynamic_mode_count, std::span<const std::int64_t> load_structure_count,
            std::span<const std::int64_t> load_soil_point_count,
            std::span<const std::int64_t> load_fluid_point_count,
            std::span<const std::int64_t> load_step_count, std::span<const Vector3> point_direction,
            std::span<const bool> load_is_freq, std::span<const std::int64_t> load_freq_count,
            std::int64_t load_count, std::int64_t control_element_count, bool inclined_waves,
            std::span<const std::int64_t> load_kind, std::int64_t modal_dof_count,
            std::string_view force_result_file, std::int64_t force_frequency_count,
            bool load_postprocessing) {
  static const Layout whole_name{"(a)"};
  static const Layout counts{"(5i5)"};
  static const Layout frequency_load{"('FREQ')"};
  static const Layout time_load{"('TEMP')"};
  static const Layout directions{"(3e15.6)"};

  const auto loads = static_cast<std::size_t>(std::clamp<std::int64_t>(load_count, 0, nbevmx));
  // The axis length of load k: its frequency count or its step count.
  const auto axis_length = [&](std::size_t k) {
    return load_is_freq[k] ? load_freq_count[k] : load_step_count[k];
  };

  // Every count is checked before the file gets its first line, so that a
  // refused run leaves no hand-over file that reads back wrong.
  for (const std::int64_t value : {static_mode_count, dynamic_mode_count, control_element_count,
                                   modal_dof_count, force_frequency_count, load_count}) {
    check_field(value);
  }
  for (std::size_t k = 1; k <= loads; ++k) {
    for (const std::int64_t value : {load_structure_count[k], load_soil_point_count[k],
                                     load_fluid_point_count[k], load_kind[k], axis_length(k)}) {
      check_field(value);
    }
  }

  write(unit, whole_name, generic_name);
  write(unit, counts, static_mode_count, dynamic_mode_count, control_element_count, modal_dof_count,
        force_frequency_count);
  write(unit, counts, load_count);
  const bool force_file_given = !is_blank(force_result_file);
  write_list(unit, inclined_waves, force_file_given, load_postprocessing);

  // The soil points of load k follow those of the loads before it.
  std::size_t first_point = 1;
  std::vector<double> components;
  for (std::size_t k = 1; k <= loads; ++k) {
    write(unit, counts, load_structure_count[k], load_soil_point_count[k],
          load_fluid_point_count[k], load_kind[k]);
    write(unit, load_is_freq[k] ? frequency_load : time_load);
    write(unit, counts, axis_length(k));
    const auto points =
        static_cast<std::size_t>(std::max<std::int64_t>(load_soil_point_count[k], 0));
    SSI_CHECK(first_point + points <= point_direction.size(), "soil points outside their table");
    components.clear();
    for (std::size_t p = first_point; p < first_point + points; ++p) {
      components.insert(components.end(), point_direction[p].begin(), point_direction[p].end());
    }
    // A load without soil points still writes the statement: one empty line.
    write(unit, directions, std::span<const double>(components));
    first_point += points;
  }
}

} // namespace ssi::generator
