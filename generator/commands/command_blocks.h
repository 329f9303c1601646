// The blocks of the command file that its main function calls in order, and
// the values they share: the prepared texts, the class of a sub-domain, the
// numbering of the incident fields and the numbered names of the solver's
// result files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_string.h"
#include "generator/model/model.h"
#include "generator/model/numbered_names.h"
#include "records/record_io.h"

namespace ssi::generator {

// ---- values shared by the blocks ----

// The texts worked out before the first line of the command file.
struct CommandTexts {
  FixedString<5> binary_marker;  // " BINA" or blanks
  FixedString<21> rfic_text;     // "RFIC" and two 8-column values, or blanks
  FixedString<5> surface_marker; // "SURF " or blanks
  Name short_name;               // the generic name up to its first blank
  Name local_model_name;         // the reduced-model file without its directory
  Name soil_copy;                // the soil copy for inclined waves, or blanks
};

// What the execution menu writes for a sub-domain, from the first of the
// words STRA, MATE, FL and KCM found anywhere in its description line.
enum class SubdomainClass { stratified, material, fluid, structure, none };

SubdomainClass subdomain_class(const Subdomain &subdomain);

// What the loading of the sub-domains leaves to the later blocks.
struct SubdomainLoading {
  Int incident_field_count = 0;          // of the last soil sub-domain loaded
  bool green_functions_computed = false; // EXEC SPFR written before the loop
};

// The incident fields already numbered before a load's own: the fields of
// seismic waves and soil sources count on from `soil`, those of fluid
// sources from `fluid`. A load's blocks take the bases and return them
// moved past the load's fields.
struct FieldBases {
  Int soil = 0;
  Int fluid = 0;
};

// Where the induced forces are asked and over how many modal unknowns.
struct InducedForceRequest {
  Int result_domain = 0;
  Int modal_dof_count = 0;
};

// A spectrum as the solver's SPEC lines give it: the number of frequencies
// and the highest one.
struct SpectrumAxis {
  Int frequency_count = 0;
  double highest_frequency = 0.0;
};

// ---- the blocks, in the order of the file ----

// Pieces that the loading of the sub-domains and the frequency loop share:
// the heading of a sub-domain's block, the Green's-function line of a
// stratified sub-domain (on the soil file with the surface marker, or on the
// soil copy without it) and the request to compute the functions.
void write_domain_heading(int unit, Int subdomain);
void write_green_line(int unit, const Model &model, const CommandTexts &texts);
void write_green_line_on_copy(int unit, const Model &model, const CommandTexts &texts);
void write_green_computation(int unit);

// Before the first line, for inclined waves: copies the layered-soil file
// on input_unit to output_unit with the source section replaced by a plane
// force under the last layer; stops with "erreur lecture fichier SOLG5" on
// an unreadable or incomplete file.
void copy_soil_with_plane_force(int input_unit, int output_unit);

// The DATA menu: the generic name, the title, the mesh file and the
// structure groups; the mode fields and the integration parameters; the
// frequencies of the options file, as a range or a list; each sub-domain
// with its groups and description line (and the control points in
// sub-domain 2); the end of the menu and the banner of the execution menu.
void write_data_opening(int unit, const Model &model, const CommandTexts &texts);
void write_modes_and_integration(int unit, const Model &model);
void write_frequencies(int unit, const Model &model);
void write_subdomains(int unit, const Model &model);
void write_data_closing(int unit);

// The loading of every sub-domain before the frequency loop: Green's
// functions, incident fields, fluid sources, the structure's matrices and
// loads.
SubdomainLoading write_subdomain_loading(int unit, const Model &model, const CommandTexts &texts);

// The frequency loop. Its opening and end, and the interaction solution,
// are written only when the run has more than one sub-domain; Green's
// functions computed before the loop are saved across it.
void write_frequency_loop_opening(int unit, const Model &model, const SubdomainLoading &loading);
void write_frequency_loop_end(int unit, const Model &model);
void write_interaction(int unit, const Model &model);

// Inside the loop, the impedances and induced forces of every sub-domain
// beyond the structure's; a stratified one reads its Green's functions
// again, and computes them there when the loading did not.
void write_impedances(int unit, const Model &model, const CommandTexts &texts,
                      const SubdomainLoading &loading);

// The synthesis of the total fields at the control points of each soil
// sub-domain beyond the structure's, outside impedance runs, when fields
// are asked and there are control points.
void write_field_synthesis(int unit, const Model &model, const CommandTexts &texts);

// Dirac filter block of seismic load `load_number` in sub-domain
// `subdomain` on the load's own time or frequency axis, read back by the
// load result blocks; `fields_before` incident fields precede the load's
// three.
void write_filter_on_load_axis(int unit, const Model &model, Int load_number, Int subdomain,
                               Int fields_before);

// The same block on the options frequency range, read back by the
// induced-force blocks; stops when the range does not start at its step.
void write_filter_on_options_range(int unit, const Model &model, Int load_number, Int subdomain,
                                   Int fields_before);

// The frequencies of the options range that the induced forces use; stops
// when the step is not positive.
SpectrumAxis options_spectrum(const Model &model);

// Load result blocks of one load: for each item, its signal applied and the
// modal and control-point results written to "g.07.mvfd.d", "g.07.csol.d"
// and the like; returns the bases moved past the load's fields.
FieldBases write_load_result_blocks(int unit, const Model &model, Int load_number, Int modal_count,
                                    FieldBases bases);

// Induced-force blocks of one load on the options frequency range: the
// forces that each item's field induces on the modal unknowns, written to
// "g.07.frc" and the like; returns the bases moved past the load's fields.
FieldBases write_induced_force_blocks(int unit, const Model &model, Int load_number,
                                      const InducedForceRequest &request, FieldBases bases);

// ---- small helpers ----

// Running item number of a load's first item, less one: the items of all
// families that the earlier loads name.
inline Int items_before(const Load &load) {
  return load.soil_points.first + load.structure_items.first + load.fluid_points.first - 3;
}

inline Int item_count(const Load &load) {
  return load.fluid_points.count + load.soil_points.count + load.structure_items.count;
}

// The generic name up to its first blank.
inline std::string_view short_generic_name(const Model &model) {
  return up_to_blank(model.answers.generic_name.view());
}

// The short generic name, a point, the number in two digits and the ending:
// "g.03", "g.03.fltf", "g.07.frc".
inline std::string numbered_name(const Model &model, Int number, std::string_view ending) {
  return numbered_name(short_generic_name(model), number, ending);
}

// The nine filter components: suffix and incident field of the load's three.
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
