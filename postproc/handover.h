// The post-processor's side of the hand-over file that the generator leaves:
// the generic name, the sizes of the modal problem, the result families, and
// per load its counts, its axis and the directions of its soil points.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ssi::postproc {

// Soil points of one load that the direction table holds.
constexpr std::int64_t max_soil_points = 20;

struct HandOverHeader {
  std::int64_t static_mode_count = 0;
  std::int64_t dynamic_mode_count = 0;
  std::int64_t control_element_count = 0;
  std::int64_t modal_dof_count = 0;
  std::int64_t force_frequency_count = 0;
  std::int64_t load_count = 0;
  bool inclined_waves = false;
  bool force_file_given = false;
  bool load_postprocessing = false;
};

struct LoadGroup {
  std::int64_t load_structure_count = 0;
  std::int64_t load_soil_point_count = 0;
  std::int64_t load_fluid_point_count = 0;
  std::int64_t load_kind = 0;
  bool load_is_freq = false;
  std::int64_t load_freq_count = 0; // 0 for a time load
  std::int64_t load_step_count = 0; // 0 for a frequency load
  std::array<std::array<double, 3>, max_soil_points> point_direction{};
};

// Reads the first record and refuses the run (" erreur sur le nom
// generique") unless its significant part is the given generic name up to
// its first blank.
void check_generic_name(int unit, std::string_view generic_name);

// The sizes, the load count and the three flags. Negative sizes are
// refused (" dimension negative dans le fichier de passage").
void read_handover_header(int unit, HandOverHeader &header);

// The group of the next load. More than max_soil_points soil points are
// refused before their directions are read.
void read_load_group(int unit, LoadGroup &group);

} // namespace ssi::postproc
