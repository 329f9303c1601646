// The hand-over file for the post-processor, from the model: the header and
// one record group per load, written through the file's one definition.
#include <algorithm>
#include <vector>

#include "dataset/dataset_writers.h"
#include "handover.h"
#include "located_error.h"
#include "stop.h"

namespace ssi::generator {

void write_handover_file(int unit, const Model &model, std::int64_t modal_dof_count,
                         std::int64_t force_frequency_count) {
  handover::Header header;
  header.generic_name = model.answers.generic_name.view();
  header.static_mode_count = model.static_mode_count;
  header.dynamic_mode_count = model.dynamic_mode_count;
  header.control_element_count = model.control_element_count;
  header.modal_dof_count = modal_dof_count;
  header.force_frequency_count = force_frequency_count;
  header.load_count = model.load_count;
  header.inclined_waves = model.inclined_waves;
  header.force_file_given = !model.answers.force_result_file.blank();
  header.load_postprocessing = model.load_postprocessing;

  // The soil points of a load follow those of the loads before it.
  std::vector<handover::LoadGroup> groups;
  Int first_point = 1;
  for (const Load &load : model.loads.run(1, std::clamp<Int>(model.load_count, 0, load_capacity))) {
    handover::LoadGroup &group = groups.emplace_back();
    group.structure_count = load.structure_items.count;
    group.soil_point_count = load.soil_points.count;
    group.fluid_point_count = load.fluid_points.count;
    group.kind = load.kind;
    group.in_frequency = load.is_freq;
    group.axis_length = load.is_freq ? load.frequency.count : load.time.step_count;
    const Int points = std::max<Int>(load.soil_points.count, 0);
    for (const Item &point : model.soil_points.items.run(first_point, points)) {
      group.soil_point_directions.push_back(point.direction);
    }
    first_point += points;
  }
  // The counts are checked in the order of the header: when the force
  // frequency count is the first to leave its field, the refusal is the
  // options' FREQ line's doing and names it.
  const bool force_count_refused = !handover::fits_count_field(header.force_frequency_count) &&
                                   handover::fits_count_field(header.static_mode_count) &&
                                   handover::fits_count_field(header.dynamic_mode_count) &&
                                   handover::fits_count_field(header.control_element_count) &&
                                   handover::fits_count_field(header.modal_dof_count);
  try {
    handover::write_handover(unit, header, groups);
  } catch (const Stop &stop) {
    if (stop.status == exit_refused && force_count_refused) {
      write_located_error(
          model.frequency_range_at,
          expected_found("plage donnant au plus 99999 frequences d efforts attendue",
                         std::to_string(header.force_frequency_count) + " frequences"));
    }
    throw;
  }
}

} // namespace ssi::generator
