// The solver command file, written in one pass: the generic name and the
// DATA menu, then the execution menu (loading of each sub-domain, the
// frequency loop, the load result blocks, the induced-force blocks and the
// result requests), ended by FIN.
#include <algorithm>
#include <string>
#include <string_view>

#include "base/cnstop.h"
#include "command_blocks.h"
#include "command_file.h"
#include "files/units.h"
#include "generator/unit_numbers.h"
#include "records/free_format.h"

namespace ssi::generator {

namespace {

// Two digits hold the numbers in the numbered file names.
constexpr Int numbered_name_limit = 99;

// The domain that the signal request reads its results from.
constexpr Int signal_request_domain = 2;

// Inclined waves with a force file ask for the induced forces of the loads.
bool induced_forces_asked(const Model &model) {
  return model.inclined_waves && !model.answers.force_result_file.blank();
}

// An impedance run asks for no induced forces of a load of structure items.
bool load_gives_induced_forces(const Model &model, const Load &load) {
  return !(model.answers.impedance_mode && load.kind == LoadKind::structure_items_only);
}

// The highest item counter that the induced-force blocks put into a force
// file name for the load, or 0 when they name none: every item of a source
// load, the first item of a seismic load, and every item of a load with
// structure items.
Int highest_force_file_number(const Load &load) {
  const Int items = item_count(load);
  if (items <= 0) {
    return 0;
  }
  if (load.kind == LoadKind::soil_sources || load.kind == LoadKind::fluid_sources ||
      load.structure_items.count > 0) {
    return items_before(load) + items;
  }
  if (load.kind == LoadKind::seismic) {
    return items_before(load) + 1;
  }
  return 0;
}

// A number of three digits would come out as two asterisks, and several
// requests would then name the same file: such runs are refused before a
// line is written.
void check_numbered_names(const Model &model) {
  if (model.load_count > numbered_name_limit) {
    cnstop("numero de chargement superieur a 99 dans un nom de fichier numerote");
  }
  for (Int k = 1; k <= model.load_count; ++k) {
    const Load &load = model.loads[k];
    Int highest = 0;
    if (model.load_postprocessing && item_count(load) > 0) {
      highest = items_before(load) + item_count(load);
    }
    if (induced_forces_asked(model) && load_gives_induced_forces(model, load)) {
      highest = std::max(highest, highest_force_file_number(load));
    }
    if (highest > numbered_name_limit) {
      cnstop("numero d item de chargement superieur a 99 dans un nom de fichier numerote");
    }
  }
}

// The copy of the layered-soil file: its name up to the first blank with
// "_inc" after it, within the 70 characters of a name.
Name soil_copy_name(const Model &model) {
  const std::string_view soil = up_to_blank(model.answers.soil_file.view());
  if (soil.size() + 4 > Name::size()) {
    cnstop("nom du fichier de sol trop long pour le suffixe _inc (70 caracteres au plus)");
  }
  return Name(std::string(soil) + "_inc");
}

// Inclined waves need the soil as seen from a plane force under its last
// layer: the solver reads a copy of the soil file made for it.
void write_soil_copy(const Name &copy, const Model &model) {
  open_unit(soil_unit, model.answers.soil_file.view(), OpenFor::reading);
  open_unit(soil_copy_unit, copy.view(), OpenFor::staged_writing);
  copy_soil_with_plane_force(soil_unit, soil_copy_unit);
  close_unit(soil_unit);
  close_unit(soil_copy_unit);
}

// The texts of the menus, and the soil copy when the run needs one.
CommandTexts prepare_texts(const Model &model) {
  static const Layout rfic_layout{"('RFIC ',2f8.1)"_layout};
  CommandTexts texts;
  texts.binary_marker = model.binary_flag ? " BINA" : "";
  if (model.rfic > 0.0) {
    write_to(texts.rfic_text.span(), rfic_layout, model.rfic, model.rfic);
  }
  texts.surface_marker = model.surface_flag ? "SURF " : "";
  if (model.inclined_waves && model.seismic_load_present) {
    texts.soil_copy = soil_copy_name(model);
    write_soil_copy(texts.soil_copy, model);
  }
  texts.short_name = short_generic_name(model);
  texts.local_model_name = std::string(short_generic_name(model)) + ".ext";
  return texts;
}

// With a single soil sub-domain the results are asked of it; with several,
// of the whole problem (domain 0).
Int result_domain(const Model &model) {
  return model.subdomain_count <= model.structure_subdomain + 1 ? model.structure_subdomain + 1 : 0;
}

// The load result blocks of every load. Their incident fields follow the
// structure load fields, and the fluid sources follow the incident fields.
void write_load_results(int unit, const Model &model, Int incident_field_count) {
  if (!model.load_postprocessing) {
    return;
  }
  FieldBases bases{model.structure_items.total, model.structure_items.total + incident_field_count};
  const Int modal_count = model.static_mode_count + model.dynamic_mode_count;
  for (Int k = 1; k <= model.load_count; ++k) {
    bases = write_load_result_blocks(unit, model, k, modal_count, bases);
  }
}

// The induced-force blocks of every load; returns the count of modal
// unknowns they carry (0 when none are asked). A single soil sub-domain
// gives the forces on the static modes alone; the whole problem gives them
// on all modes, with the incident fields after the structure load fields.
Int write_induced_forces(int unit, const Model &model, Int incident_field_count) {
  if (!induced_forces_asked(model)) {
    return 0;
  }
  InducedForceRequest request{result_domain(model), model.static_mode_count};
  Int soil_base = 0;
  if (request.result_domain == 0) {
    soil_base = model.structure_items.total;
    request.modal_dof_count = model.static_mode_count + model.dynamic_mode_count;
  }
  FieldBases bases{soil_base, incident_field_count + soil_base};
  for (Int k = 1; k <= model.load_count; ++k) {
    if (load_gives_induced_forces(model, model.loads[k])) {
      bases = write_induced_force_blocks(unit, model, k, request, bases);
    }
  }
  return request.modal_dof_count;
}

// The impedance, force and signal requests that the options file asks for.
void write_result_requests(int unit, const Model &model, const CommandTexts &texts) {
  static const Layout impedance_request{
      "( '*',/, '* Post-traitement ',/, '* ----------------',/, 'DOMAINE ',i4,/, 'POST',/, "
      "'FICH ',a,a5,/, 'IMPDC ',/,'FREQ TOUTES',/,'CHPU TOUS',/,'CHPT TOUS',/, 'FINP',/, "
      "'*')"_layout};
  static const Layout force_request{
      "( '*',/, '* Post-traitement ',/, '* ----------------',/, 'DOMAINE ',i4,/, 'POST',/, "
      "'FICH ',a,/, 'FORCE ',/,'FREQ TOUTES',/,'TUDM TOUS',/,'UI TOUS',/, 'FINP',/, '*')"_layout};
  static const Layout signal_request{
      "( '*',/, '* Post-traitement ',/, '* ----------------',/, 'SIGNAL DIRAC DEPL',/, "
      "'DOMAINE ',i4,/, 'POST',/, 'LIRE ',a,/, 'FINP')"_layout};
  if (!model.answers.impedance_result_file.blank()) {
    write(unit, impedance_request, result_domain(model),
          up_to_blank(model.answers.impedance_result_file.view()), texts.binary_marker);
  }
  // With inclined waves the induced-force blocks have asked for the forces.
  if (!model.answers.force_result_file.blank() && !model.inclined_waves) {
    write(unit, force_request, result_domain(model),
          up_to_blank(model.answers.force_result_file.view()));
  }
  if (!model.signal_request.blank()) {
    // The text after the keyword FICP, without the blank that followed it.
    write(unit, signal_request, signal_request_domain, model.signal_request.view().substr(1));
  }
}

void write_end(int unit) {
  static const Layout end{"( '* Fin de l execution ',/, '* -------------------',/, 'FIN')"_layout};
  write(unit, end);
}

} // namespace

Int write_command_file(int unit, const Model &model) {
  // The count of modal unknowns starts at none, as the trace shows.
  write_list(unit_stdout, Int{0});
  check_numbered_names(model);
  const CommandTexts texts = prepare_texts(model);

  write_data_opening(unit, model, texts);
  write_modes_and_integration(unit, model);
  write_frequencies(unit, model);
  write_subdomains(unit, model);
  write_data_closing(unit);

  const SubdomainLoading loading = write_subdomain_loading(unit, model, texts);
  write_frequency_loop_opening(unit, model, loading);
  write_impedances(unit, model, texts, loading);
  write_interaction(unit, model);
  write_field_synthesis(unit, model, texts);
  write_frequency_loop_end(unit, model);
  write_load_results(unit, model, loading.incident_field_count);
  const Int modal_dof_count = write_induced_forces(unit, model, loading.incident_field_count);
  write_result_requests(unit, model, texts);
  write_end(unit);
  return modal_dof_count;
}

} // namespace ssi::generator
