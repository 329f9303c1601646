#include "capacities.h"

#include <string>
#include <string_view>

#include "base/cnstop.h"
#include "base/located_error.h"
#include "table_operations.h"

namespace ssi::postproc {
namespace {

// Limits of the tables. The tables themselves are sized from what each load
// needs; these are only checked.
constexpr std::int64_t modal_table_capacity = 4'000'000;      // modal part of a response table
constexpr std::int64_t response_complex_capacity = 4'000'000; // per response table
constexpr std::int64_t response_real_capacity = 8'000'000;    // the same storage holding reals
constexpr std::int64_t force_capacity = 4'000'000;            // complex values of the force table
constexpr std::int64_t highest_number = 99;                   // two digits in the file names
constexpr std::size_t output_base_limit = 77; // room left for the dot and two digits

// "au plus <most> <what> attendus, trouve '<found>'": a count of the
// hand-over file beyond what the tables take.
std::string at_most(std::int64_t most, std::string_view what, std::int64_t found) {
  std::string expected = "au plus " + std::to_string(most) + " ";
  expected += what;
  return expected_found(expected, std::to_string(found));
}

} // namespace

// Each refusal that a count of the hand-over file causes names the line of
// that count: the axis length for the response tables, the sizes for the
// force tables, the load's counts for its numbers, the direction's own line.
// The output name is an answer, not a line of a file.
void check_capacities(const LoadShape &shape, std::int64_t load_number,
                      std::int64_t sections_before, std::size_t output_base_length) {
  const handover::Header &header = shape.header;
  const handover::LoadGroup &load = shape.load;
  const bool frequency = shape.frequency;
  const std::int64_t axis_length = shape.axis_length;
  const std::int64_t modal_rows = shape.modal_rows;
  const std::int64_t response_rows = shape.response_rows;
  if (header.load_postprocessing) {
    // A frequency load's modal part counts two reals per value.
    if (frequency && 2 * axis_length * modal_rows > modal_table_capacity) {
      stop_at_line(
          load.axis_length_at,
          at_most(modal_table_capacity / (2 * modal_rows), "valeurs d axe attendues", axis_length),
          listed_stop(" taille memoire insuffisante mtench"));
    }
    if (!frequency && modal_rows * axis_length > modal_table_capacity) {
      stop_at_line(
          load.axis_length_at,
          at_most(modal_table_capacity / modal_rows, "valeurs d axe attendues", axis_length),
          listed_stop(" taille memoire insuffisante mtench"));
    }
    if (axis_length > axis_capacity) {
      stop_at_line(
          load.axis_length_at, at_most(axis_capacity, "valeurs d axe attendues", axis_length),
          listed_stop(" axe des frequences ou des temps trop long (5001 valeurs au plus)"));
    }
    const std::int64_t capacity = frequency ? response_complex_capacity : response_real_capacity;
    if (axis_length * response_rows > capacity) {
      stop_at_line(load.axis_length_at,
                   at_most(capacity / response_rows, "valeurs d axe attendues", axis_length),
                   listed_stop(" taille memoire insuffisante pour les tableaux de reponse"));
    }
  }
  if (shape.forces_wanted) {
    if (header.force_frequency_count > axis_capacity) {
      stop_at_line(
          header.sizes_at,
          at_most(axis_capacity, "frequences d efforts attendues", header.force_frequency_count),
          listed_stop(" axe des frequences des efforts trop long (5001 valeurs au plus)"));
    }
    const std::int64_t columns = header.modal_dof_count * shape.force_column_capacity();
    if (header.force_frequency_count * columns > force_capacity) {
      stop_at_line(header.sizes_at,
                   at_most(force_capacity / columns, "frequences d efforts attendues",
                           header.force_frequency_count),
                   listed_stop(" taille memoire insuffisante pour le tableau des efforts"));
    }
  }
  if (!header.load_postprocessing && !shape.forces_wanted) {
    return;
  }
  if (load_number > highest_number) {
    stop_at_line(load.counts_at, at_most(highest_number, "chargements attendus", load_number),
                 listed_stop(" numero de chargement superieur a 99"));
  }
  const std::int64_t section_count = shape.section_count();
  if (sections_before + section_count > highest_number) {
    stop_at_line(load.counts_at,
                 at_most(highest_number - sections_before, "sections attendues", section_count),
                 listed_stop(" numero de section superieur a 99"));
  }
  if (output_base_length > output_base_limit) {
    message_stop(" nom de sortie murve trop long (77 caracteres au plus)");
  }
  // Only a seismic load weights its results by the directions.
  if (header.load_postprocessing && shape.seismic()) {
    for (std::size_t point = 0; point < load.soil_point_directions.size(); ++point) {
      if (is_zero(load.soil_point_directions[point])) {
        stop_at_line(load.directions_at[point],
                     "direction de longueur non nulle attendue, trouve '0 0 0'",
                     listed_stop(" direction de longueur nulle pour un point de sol"));
      }
    }
  }
}

} // namespace ssi::postproc
