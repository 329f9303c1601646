// The pieces of the command file that wrcmd calls: the copy of the
// layered-soil file, the Dirac-signal filter blocks, the induced-force
// blocks and the load result blocks, with the numbered names they share.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fixed_string.h"
#include "generator_state.h"
#include "record_io.h"

namespace ssi::generator {

// Copies the layered-soil file on input_unit to output_unit with the source
// section replaced by a plane force under the last layer; stops with
// "erreur lecture fichier SOLG5" on an unreadable or incomplete file.
void cpsol(int input_unit, int output_unit);

// Filter block of seismic load `load` in sub-domain `subdomain` on the
// load's own axis; `fields_before` incident fields precede the load's three.
void wrdirl(int unit, const SolverCommandInput &input, Int load, Int subdomain, Int fields_before);

// The same block on the options frequency range, for the induced forces.
void wrdirf(int unit, const SolverCommandInput &input, Int subdomain, Int load, Int fields_before);

// Induced-force blocks of one load for result domain `result_domain`;
// advances the structure and fluid bases.
void wrfrc(int unit, const SolverCommandInput &input, Int load, Int result_domain,
           Int modal_dof_count, Int &structure_base, Int &fluid_base);

// Load result blocks of one load (modal and control-point results);
// advances the structure and fluid bases.
void wrmvf(int unit, const SolverCommandInput &input, Int load, Int modal_count,
           Int &structure_base, Int &fluid_base);

// Item counter of a load's first item, less one: the items of all families
// of the earlier loads.
inline Int items_before(const SolverCommandInput &input, Int load) {
  const auto k = static_cast<std::size_t>(load);
  return input.load_first_soil_point[k] + input.load_first_structure[k] +
         input.load_first_fluid_point[k] - 3;
}

inline Int item_count(const SolverCommandInput &input, Int load) {
  const auto k = static_cast<std::size_t>(load);
  return input.load_fluid_point_count[k] + input.load_soil_point_count[k] +
         input.load_structure_count[k];
}

// The generic name up to its first blank.
inline std::string_view short_generic_name(const SolverCommandInput &input) {
  return up_to_blank(input.generic_name.view());
}

// Two digits in "(I2.2)" over the first two characters of `place`.
inline void put_two_digits(std::span<char> place, Int number) {
  static const Layout two_digits{"(I2.2)"};
  write_to(place.first(2), two_digits, number);
}

// The short generic name, a point, the number in two digits and the ending:
// "g.03", "g.03.fltf", "g.07.frc".
inline std::string numbered_name(const SolverCommandInput &input, Int number,
                                 std::string_view ending) {
  std::string name(short_generic_name(input));
  name += ".00";
  put_two_digits(std::span<char>(name.data() + name.size() - 2, 2), number);
  name += ending;
  return name;
}

// The nine filter components: suffix and incident field digit.
struct FilterComponent {
  std::string_view suffix;
  Int field;
};
inline constexpr std::array<FilterComponent, 9> filter_components{{
    {"_1x", 1},
    {"_2x", 2},
    {"_3x", 3},
    {"_1y", 1},
    {"_2y", 2},
    {"_3y", 3},
    {"_1z", 1},
    {"_2z", 2},
    {"_3z", 3},
}};

} // namespace ssi::generator
