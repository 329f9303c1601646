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
#include "model/model.h"
#include "model/numbered_names.h"
#include "record_io.h"

namespace ssi::generator {

// Copies the layered-soil file on input_unit to output_unit with the source
// section replaced by a plane force under the last layer; stops with
// "erreur lecture fichier SOLG5" on an unreadable or incomplete file.
void copy_soil_file(int input_unit, int output_unit);

// Filter block of seismic load `load` in sub-domain `subdomain` on the
// load's own axis; `fields_before` incident fields precede the load's three.
void wrdirl(int unit, const Model &input, Int load, Int subdomain, Int fields_before);

// The same block on the options frequency range, for the induced forces.
void wrdirf(int unit, const Model &input, Int subdomain, Int load, Int fields_before);

// Induced-force blocks of one load for result domain `result_domain`;
// advances the structure and fluid bases.
void wrfrc(int unit, const Model &input, Int load, Int result_domain, Int modal_dof_count,
           Int &structure_base, Int &fluid_base);

// Load result blocks of one load (modal and control-point results);
// advances the structure and fluid bases.
void wrmvf(int unit, const Model &input, Int load, Int modal_count, Int &structure_base,
           Int &fluid_base);

// Item counter of a load's first item, less one: the items of all families
// of the earlier loads.
inline Int items_before(const Model &input, Int load) {
  const Int k = load;
  return input.loads[k].soil_points.first + input.loads[k].structure_items.first +
         input.loads[k].fluid_points.first - 3;
}

inline Int item_count(const Model &input, Int load) {
  const Int k = load;
  return input.loads[k].fluid_points.count + input.loads[k].soil_points.count +
         input.loads[k].structure_items.count;
}

// The generic name up to its first blank.
inline std::string_view short_generic_name(const Model &input) {
  return up_to_blank(input.generic_name.view());
}

// The short generic name, a point, the number in two digits and the ending:
// "g.03", "g.03.fltf", "g.07.frc".
inline std::string numbered_name(const Model &input, Int number, std::string_view ending) {
  return numbered_name(short_generic_name(input), number, ending);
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
