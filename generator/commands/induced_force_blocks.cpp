// Induced-force blocks of one load: for each item of the load, the solver
// writes the forces that the item's incident field induces on the modal
// unknowns, read back by the post-processor from the ".frc" files.
#include "cnstop.h"
#include "commands/command_blocks.h"
#include "free_format.h"
#include "model/truncation.h"
#include "units.h"

namespace ssi::generator {

void wrfrc(int unit, const Model &input, Int load, Int result_domain, Int modal_dof_count,
           Int &structure_base, Int &fluid_base) {
  static const Layout dirac_header{"('*',/, 'SIGNAL DIRAC',/, 'DOMAINE ',i2,/, 'POST',/, "
                                   "'SPEC NF= ',I5,' FMAX= ',F12.5)"};
  static const Layout filtered_force{"('*',/, 'FILTRE LIRE ',(a),/, 'FICH ',(a),/, "
                                     "'FORC LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
                                     "'TUDM DE 1 A ',I7,/, 'UI ',i4,/, '*')"};
  static const Layout force{"('FICH ',(a),/, 'FORC LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
                            "'TUDM DE 1 A ',I7,/, 'UI ',I4,/, '*')"};
  static const Layout frequency_end{"('FINS',/,'FINP',/,'*')"};
  write_list(unit_stdout, "wrfrc");

  const Int k = load;
  const double step = input.freq_step;
  if (!(step > 0.0)) {
    cnstop("plage de frequence non valide pour force et ondes inclinees");
  }
  const Int frequency_count = truncate_toward_zero(input.freq_max / step + 1.0);
  const double highest_frequency = static_cast<double>(frequency_count - 1) * step;

  Int item_counter = items_before(input, load);
  const Int items = item_count(input, load);
  bool seismic_blocks_pending = true;
  Int base_increment = 0;
  write(unit, dirac_header, result_domain, frequency_count, highest_frequency);
  for (Int i = 1; i <= items; ++i) {
    ++item_counter;
    const std::string force_file = numbered_name(input, item_counter, ".frc");
    const std::string filter_file = numbered_name(input, load, ".fltf");
    const LoadKind kind = input.loads[k].kind;
    // A seismic load's three incident fields give nine filtered components,
    // written once for the load, under its first item's force file.
    if (kind == LoadKind::seismic && seismic_blocks_pending) {
      for (const FilterComponent &component : filter_components) {
        write(unit, filtered_force, filter_file + std::string(component.suffix),
              force_file + std::string(component.suffix), modal_dof_count,
              structure_base + component.field);
      }
      seismic_blocks_pending = false;
      base_increment = 3;
      continue;
    }
    if (kind == LoadKind::soil_sources) {
      write(unit, force, force_file, modal_dof_count, structure_base + 1);
      ++structure_base;
    } else if (kind == LoadKind::fluid_sources) {
      write(unit, force, force_file, modal_dof_count, fluid_base + 1);
      ++fluid_base;
    } else if (input.loads[k].structure_items.count > 0) {
      write(unit, force, force_file, modal_dof_count, input.loads[k].structure_items.first + i - 1);
    }
  }
  structure_base += base_increment;
  write(unit, frequency_end);
}

} // namespace ssi::generator
