// The hand-over file: what the post-processor must know of the solver run
// (the generic name, the sizes of the modal problem, the result families
// asked for, and for every load its counts, its axis and the directions of
// its soil points).
#include <algorithm>
#include <string>
#include <vector>

#include "check.h"
#include "cnstop.h"
#include "dataset/dataset_writers.h"
#include "free_format.h"
#include "record_io.h"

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

void write_handover_file(int unit, const Model &model, std::int64_t modal_dof_count,
                         std::int64_t force_frequency_count) {
  static const Layout whole_name{"(a)"};
  static const Layout counts{"(5i5)"};
  static const Layout frequency_load{"('FREQ')"};
  static const Layout time_load{"('TEMP')"};
  static const Layout directions{"(3e15.6)"};

  const Int load_count = model.load_count;
  const std::span<const Load> loads =
      model.loads.run(1, std::clamp<std::int64_t>(load_count, 0, nbevmx));
  // The axis length of a load: its frequency count or its step count.
  const auto axis_length = [](const Load &load) {
    return load.is_freq ? load.frequency.count : load.time.step_count;
  };
  const auto kind_code = [](const Load &load) { return static_cast<std::int64_t>(load.kind); };

  // Every count is checked before the file gets its first line, so that a
  // refused run leaves no hand-over file that reads back wrong.
  for (const std::int64_t value :
       {model.static_mode_count, model.dynamic_mode_count, model.control_element_count,
        modal_dof_count, force_frequency_count, load_count}) {
    check_field(value);
  }
  for (const Load &load : loads) {
    for (const std::int64_t value : {load.structure_items.count, load.soil_points.count,
                                     load.fluid_points.count, kind_code(load), axis_length(load)}) {
      check_field(value);
    }
  }

  write(unit, whole_name, model.generic_name.view());
  write(unit, counts, model.static_mode_count, model.dynamic_mode_count,
        model.control_element_count, modal_dof_count, force_frequency_count);
  write(unit, counts, load_count);
  const bool force_file_given = !model.force_result_file.blank();
  write_list(unit, model.inclined_waves, force_file_given, model.load_postprocessing);

  // The soil points of a load follow those of the loads before it.
  Int first_point = 1;
  std::vector<double> components;
  for (const Load &load : loads) {
    write(unit, counts, load.structure_items.count, load.soil_points.count, load.fluid_points.count,
          kind_code(load));
    write(unit, load.is_freq ? frequency_load : time_load);
    write(unit, counts, axis_length(load));
    const Int points = std::max<Int>(load.soil_points.count, 0);
    components.clear();
    for (const Item &point : model.soil_points.items.run(first_point, points)) {
      components.insert(components.end(), point.direction.begin(), point.direction.end());
    }
    // A load without soil points still writes the statement: one empty line.
    write(unit, directions, std::span<const double>(components));
    first_point += points;
  }
}

} // namespace ssi::generator
