// Induced-force blocks of one load: for each item of the load, the solver
// writes the forces that the item's incident field induces on the modal
// unknowns, read back by the post-processor from the ".frc" files.
#include <string>

#include "command_blocks.h"
#include "files/units.h"
#include "records/free_format.h"

namespace ssi::generator {

FieldBases write_induced_force_blocks(int unit, const Model &model, Int load_number,
                                      const InducedForceRequest &request, FieldBases bases) {
  static const Layout dirac_header{"('*',/, 'SIGNAL DIRAC',/, 'DOMAINE ',i2,/, 'POST',/, "
                                   "'SPEC NF= ',I5,' FMAX= ',F12.5)"_layout};
  static const Layout filtered_force{"('*',/, 'FILTRE LIRE ',(a),/, 'FICH ',(a),/, "
                                     "'FORC LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
                                     "'TUDM DE 1 A ',I7,/, 'UI ',i4,/, '*')"_layout};
  static const Layout force{"('FICH ',(a),/, 'FORC LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
                            "'TUDM DE 1 A ',I7,/, 'UI ',I4,/, '*')"_layout};
  static const Layout frequency_end{"('FINS',/,'FINP',/,'*')"_layout};
  write_list(unit_stdout, "wrfrc");

  const Load &load = model.loads[load_number];
  const SpectrumAxis axis = options_spectrum(model);
  const std::string filter_file = numbered_name(model, load_number, ".fltf");
  Int item_counter = items_before(load);
  bool seismic_blocks_pending = true;
  // A seismic load's three fields move the soil base once its items are written.
  Int seismic_fields = 0;
  write(unit, dirac_header, request.result_domain, axis.frequency_count, axis.highest_frequency);
  for (Int i = 1; i <= item_count(load); ++i) {
    ++item_counter;
    const std::string force_file = numbered_name(model, item_counter, ".frc");
    // A seismic load's three incident fields give nine filtered components,
    // written once for the load, under its first item's force file.
    if (load.kind == LoadKind::seismic && seismic_blocks_pending) {
      for (const FilterComponent &component : filter_components) {
        write(unit, filtered_force, filter_file + std::string(component.suffix),
              force_file + std::string(component.suffix), request.modal_dof_count,
              bases.soil + component.field);
      }
      seismic_blocks_pending = false;
      seismic_fields = 3;
      continue;
    }
    if (load.kind == LoadKind::soil_sources) {
      write(unit, force, force_file, request.modal_dof_count, bases.soil + 1);
      ++bases.soil;
    } else if (load.kind == LoadKind::fluid_sources) {
      write(unit, force, force_file, request.modal_dof_count, bases.fluid + 1);
      ++bases.fluid;
    } else if (load.structure_items.count > 0) {
      write(unit, force, force_file, request.modal_dof_count, load.structure_items.first + i - 1);
    }
  }
  bases.soil += seismic_fields;
  write(unit, frequency_end);
  return bases;
}

} // namespace ssi::generator
