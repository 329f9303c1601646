// The hand-over file from the generator's per-load tables: builds its
// records and writes them through the one definition of the file.
#include <algorithm>
#include <vector>

#include "check.h"
#include "handover.h"
#include "writers.h"

namespace ssi::generator {

// Copies the run's sizes and flags into a header, then turns the parallel per-load tables into one
// group per load, and passes both to write_handover, which alone writes to the unit. The tables
// are read from slot 1, while the groups count from 0. Soil point directions lie in one table
// shared by all loads, so the loads must be taken in order.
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
  handover::Header header;
  header.generic_name = generic_name;
  header.static_mode_count = static_mode_count;
  header.dynamic_mode_count = dynamic_mode_count;
  header.control_element_count = control_element_count;
  header.modal_dof_count = modal_dof_count;
  header.force_frequency_count = force_frequency_count;
  header.load_count = load_count;
  header.inclined_waves = inclined_waves;
  // Only whether a name was given is handed over, not the name itself; the post-processor wants
  // forces only if this flag and inclined_waves are both set.
  header.force_file_given = !is_blank(force_result_file);
  header.load_postprocessing = load_postprocessing;

  // The soil points of load k follow those of the loads before it.
  const auto loads = static_cast<std::size_t>(std::clamp<std::int64_t>(load_count, 0, nbevmx));
  std::vector<handover::LoadGroup> groups(loads);
  // Slot 0 of the direction table is unused. With 2 and then 3 soil points, the loads take slots 1
  // to 2 and 3 to 5.
  std::size_t first_point = 1;
  for (std::size_t k = 1; k <= loads; ++k) {
    handover::LoadGroup &group = groups[k - 1];
    group.structure_count = load_structure_count[k];
    group.soil_point_count = load_soil_point_count[k];
    group.fluid_point_count = load_fluid_point_count[k];
    group.kind = static_cast<handover::LoadKind>(load_kind[k]);
    group.in_frequency = load_is_freq[k];
    // The flag picks the axis, not a nonzero count, because wrtabu also sets a frequency count for
    // a load given in time.
    group.axis_length = load_is_freq[k] ? load_freq_count[k] : load_step_count[k];
    const auto points =
        static_cast<std::size_t>(std::max<std::int64_t>(load_soil_point_count[k], 0));
    // first_point + points is one past the last slot read, so equality with the table size still
    // fits: 50 points from slot 1 need 51 slots.
    SSI_CHECK(first_point + points <= point_direction.size(), "soil points outside their table");
    group.soil_point_directions.assign(point_direction.begin() + first_point,
                                       point_direction.begin() + first_point + points);
    // A load with a zero or negative count gets no directions and leaves the start of the next
    // load where it was.
    first_point += points;
  }
  handover::write_handover(unit, header, groups);
}

} // namespace ssi::generator
