// The hand-over file for the post-processor, from the model: the header and
// one record group per load, written through the file's one definition.
#include <algorithm>
#include <vector>

#include "dataset/dataset_writers.h"
#include "handover.h"

namespace ssi::generator {

void write_handover_file(int unit, const Model &model, std::int64_t modal_dof_count,
                         std::int64_t force_frequency_count) {
  handover::Header header;
  header.generic_name = model.generic_name.view();
  header.static_mode_count = model.static_mode_count;
  header.dynamic_mode_count = model.dynamic_mode_count;
  header.control_element_count = model.control_element_count;
  header.modal_dof_count = modal_dof_count;
  header.force_frequency_count = force_frequency_count;
  header.load_count = model.load_count;
  header.inclined_waves = model.inclined_waves;
  header.force_file_given = !model.force_result_file.blank();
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
  handover::write_handover(unit, header, groups);
}

} // namespace ssi::generator
