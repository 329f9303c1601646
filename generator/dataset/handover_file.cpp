// The hand-over file for the post-processor, from the model: the header and
// one record group per load, written through the file's one definition.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/located_error.h"
#include "base/stop.h"
#include "dataset_writers.h"
#include "handover/handover.h"

namespace ssi::generator {

namespace {

// A count of the hand-over file and the input line that gave it (none for
// a count the run makes), with what the located line of its refusal says.
struct CountGiven {
  std::int64_t value;
  InputLine line;
  std::string_view expected;
  std::string_view unit_word; // after the value found
};

} // namespace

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
  // The counts are checked in the order of the file, and the first one out
  // of its field refuses the run. When it is a count given on a line of an
  // input, the refusal names that line: the options' FREQ line for the
  // force frequencies, a load's TEMP or FREQ line for its axis, the CHAR,
  // SOLS, SOUS or SOUF line for its items. The other counts are bounded
  // when read, or made by the run, and have no line.
  std::vector<CountGiven> counts = {
      {header.static_mode_count, {}, {}, {}},
      {header.dynamic_mode_count, {}, {}, {}},
      {header.control_element_count, {}, {}, {}},
      {header.modal_dof_count, {}, {}, {}},
      {header.force_frequency_count, model.frequency_range_at,
       "plage donnant au plus 99999 frequences d efforts attendue", " frequences"},
      {header.load_count, {}, {}, {}},
  };
  for (const Load &load : model.loads.run(1, std::clamp<Int>(model.load_count, 0, load_capacity))) {
    counts.push_back({load.structure_items.count, load.structure_count_at,
                      "nombre d items de -9999 a 99999 attendu", ""});
    counts.push_back({load.soil_points.count, load.soil_count_at,
                      "nombre de points de sol de -9999 a 99999 attendu", ""});
    counts.push_back({load.fluid_points.count, load.fluid_count_at,
                      "nombre de points fluides de -9999 a 99999 attendu", ""});
    counts.push_back({static_cast<std::int64_t>(load.kind), {}, {}, {}});
    if (load.is_freq) {
      counts.push_back({load.frequency.count, load.opened_at,
                        "nombre de frequences de -9999 a 99999 attendu", " frequences"});
    } else {
      counts.push_back({load.time.step_count, load.opened_at,
                        "nombre de pas de temps de -9999 a 99999 attendu", " pas"});
    }
  }
  const auto refused = std::find_if(counts.begin(), counts.end(), [](const CountGiven &count) {
    return !handover::fits_count_field(count.value);
  });
  // A count given on a line of an input refuses the run as the writer
  // would, naming that line.
  if (refused != counts.end() && !refused->line.file.empty()) {
    stop_at_line(refused->line,
                 expected_found(refused->expected,
                                std::to_string(refused->value) + std::string(refused->unit_word)),
                 handover::count_out_of_field(refused->value));
  }
  handover::write_handover(unit, header, groups);
}

} // namespace ssi::generator
