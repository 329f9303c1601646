// The hand-over file that the generator leaves for the post-processor: what
// the post-processor must know of the solver run. Both programs go through
// these records, so the file's lines, their field order and the meaning of
// each field are defined once, in handover.cpp.
//
//   the generic name                     "(a)"
//   the five sizes of the modal problem  "(5i5)"
//   the load count                       "(5i5)"
//   the three flags                      free format, logicals
// then for every load:
//   its three item counts and its kind   "(5i5)"
//   FREQ or TEMP                         "('FREQ')" / "('TEMP')"
//   its axis length                      "(5i5)"
//   the directions of its soil points    "(3e15.6)", one line each; a load
//                                        without soil points leaves one
//                                        empty line
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/fixed_string.h"
#include "base/located_error.h"

namespace ssi::handover {

// What a load applies, as the file carries it in its fourth count field.
enum class LoadKind : std::int64_t {
  structure_items_only = -1,
  seismic = 0,
  soil_sources = 1,
  fluid_sources = 2
};

using Direction = std::array<double, 3>;

// The first records of the file.
struct Header {
  FixedString<70> generic_name;
  std::int64_t static_mode_count = 0, dynamic_mode_count = 0, control_element_count = 0,
               modal_dof_count = 0, force_frequency_count = 0, load_count = 0;
  bool inclined_waves = false, force_file_given = false, load_postprocessing = false;
  InputLine sizes_at; // where the reader found the sizes, for a refusal that names them
};

// One load's records.
struct LoadGroup {
  std::int64_t structure_count = 0, soil_point_count = 0, fluid_point_count = 0;
  LoadKind kind = LoadKind::seismic;
  bool in_frequency = false;    // FREQ or TEMP line
  std::int64_t axis_length = 0; // frequency count, or step count of a time load
  std::vector<Direction> soil_point_directions;
  // Where the reader found the records, for a refusal that names them.
  InputLine counts_at, axis_length_at;
  std::vector<InputLine> directions_at;
};

// Soil points of one load that the reader takes; more are refused.
constexpr std::int64_t max_soil_points_per_load = 20;

// A "(5i5)" field holds -9999 to 99999; anything else would be asterisks
// that the post-processor cannot read back.
constexpr bool fits_count_field(std::int64_t value) { return value >= -9999 && value <= 99999; }

// The stop of a count that does not fit its field, as write_handover ends
// the run on it.
Stop count_out_of_field(std::int64_t value);

// Writes the whole file. Every count is checked against its five-column field
// before the first line, so that a refused run leaves no file that would read
// back wrong (a fatal stop naming the value).
void write_handover(int unit, const Header &header, std::span<const LoadGroup> loads);

// Reads the generic name and refuses the run (" erreur sur le nom
// generique") unless its part up to the first blank is that of the expected
// name; then the sizes, the load count and the three flags. Negative sizes are
// refused (" dimension negative dans le fichier de passage").
Header read_header(int unit, std::string_view expected_generic_name);

// The records of the next load. More than max_soil_points_per_load soil
// points are refused before their directions are read.
LoadGroup read_load_group(int unit);

} // namespace ssi::handover
