// The first part of the execution menu: for each sub-domain, what the solver
// loads or computes before the frequency loop. A stratified sub-domain reads
// or computes its Green's functions; a stratified or material one defines
// its incident fields (plane waves, soil sources) and, for inclined waves,
// the filter blocks of the seismic loads; a fluid one its fluid sources; the
// structure's sub-domain reads the reduced model and the generalised loads.
#include <string>
#include <string_view>

#include "base/check.h"
#include "command_blocks.h"
#include "files/units.h"
#include "records/free_format.h"

namespace ssi::generator {

namespace {

void write_green_line_on(int unit, double z0, std::string_view marker, const Name &file) {
  static const Layout green{"( '* Chargement des fonctions de Green ',/, "
                            "'* ----------------------------------',/, "
                            "'SOLG5 Z0 ',F12.5,2x,a5,/, 'LIRE ',a70)"_layout};
  write(unit, green, z0, marker, file);
}

void write_incident_count(int unit, Int count) {
  static const Layout inci{"( '*',/, '* Definition des champs incidents ',/, "
                           "'* --------------------------------',/, 'INCI ',i3)"_layout};
  write(unit, inci, count);
}

void write_incident_computation(int unit) {
  static const Layout exec_inci{
      "( '* Calcul des champs incidents ',/, "
      "'* --------------------------------',/, 'EXEC INCI',/, '*')"_layout};
  write(unit, exec_inci);
}

// The incident fields that a soil sub-domain defines: three plane waves per
// seismic load and one field per soil source. Vertical waves are the same
// three for every load, so they are defined once for all loads; an
// impedance run with neither loads nor soil sources defines them too.
struct IncidentFieldPlan {
  Int count = 0;
  bool shared_vertical_waves = false;
};

IncidentFieldPlan plan_incident_fields(const Model &model) {
  if (model.load_count == 0) {
    if (model.answers.impedance_mode && !model.inclined_waves && !model.soil_source_present) {
      return {3, true};
    }
    return {0, false};
  }
  IncidentFieldPlan plan;
  for (Int k = 1; k <= model.load_count; ++k) {
    const Load &load = model.loads[k];
    if (load.kind == LoadKind::seismic) {
      if (!plan.shared_vertical_waves) {
        plan.count += 3;
      }
      if (!model.inclined_waves) {
        plan.shared_vertical_waves = true;
      }
    } else if (load.kind == LoadKind::soil_sources) {
      plan.count += load.soil_points.count;
    }
  }
  return plan;
}

// Inclined plane waves along each seismic load's direction (traced on
// standard output) and a source line per soil point of each soil-source
// load, in the order of the loads.
void write_fields_per_load(int unit, const Model &model, Int count) {
  static const Layout inclined_planes{
      "( 'PLANE SV 1. ',/,F12.5,F12.5,F12.5,/, 'PLANE SH 1. ',/,F12.5,F12.5,F12.5,/, "
      "'PLANE P 1.  ',/,F12.5,F12.5,F12.5)"_layout};
  static const Layout source{"('SOURCE ',F12.5,F12.5,F12.5,/                          "
                             ",F12.5,F12.5,F12.5)"_layout};
  if (count > 0) {
    write_incident_count(unit, count);
  }
  for (Int k = 1; k <= model.load_count; ++k) {
    const Load &load = model.loads[k];
    if (load.kind == LoadKind::seismic && model.inclined_waves) {
      write_list(unit_stdout, load.direction);
      write(unit, inclined_planes, load.direction, load.direction, load.direction);
    } else if (load.kind == LoadKind::soil_sources) {
      const Int first = load.soil_points.first;
      for (Int p = first; p < first + load.soil_points.count; ++p) {
        const Item &point = model.soil_points.items[p];
        write(unit, source, point.position, point.direction);
      }
    }
  }
}

// The three vertical plane waves shared by all loads, from the depth Z0 in
// a stratified sub-domain.
void write_shared_vertical_waves(int unit, const Model &model, const CommandTexts &texts, Int count,
                                 bool stratified) {
  static const Layout vertical_planes_in_soil{
      "( 'DPLANE SV 1. Z0 ',F12.5,/,'0. 0. 1.',/, 'DPLANE SH 1. Z0 ',F12.5,/,'0. 0. 1.',/, "
      "'DPLANE P 1. Z0 ',F12.5,/,'0. 0. 1.')"_layout};
  static const Layout vertical_planes{"( 'PLANE SV 1. ',/,'0. 0. 1.',/, "
                                      "'PLANE SH 1. ',/,'0. 0. 1.',/, "
                                      "'PLANE P 1. ',/,'0. 0. 1.')"_layout};
  if (stratified) {
    write_green_line(unit, model, texts);
  }
  if (count > 0) {
    write_incident_count(unit, count);
  }
  if (stratified) {
    write(unit, vertical_planes_in_soil, model.z0, model.z0, model.z0);
  } else {
    write(unit, vertical_planes);
  }
}

// The requests that compute the defined fields, at the control points too
// when there are any; a trace line gives the control points and the field
// count.
void write_incident_computations(int unit, const Model &model, Int count, bool stratified) {
  static const Layout plane_wave_computation{
      "( '* Calcul des champs incidents ondes planes ',/, "
      "'* ----------------------------------------',/, 'EXEC SPEC',/, '*')"_layout};
  static const Layout control_computation{"('EXEC CONTROLE UI',/, '*')"_layout};
  if (stratified && model.inclined_waves) {
    write(unit, plane_wave_computation);
  }
  if (count > 0) {
    write_incident_computation(unit);
  }
  write_list(unit_stdout, model.control_point_count, model.control_points_present, count);
  if (count > 0 && (model.control_point_count > 0 || model.control_points_present)) {
    write(unit, control_computation);
  }
}

// For inclined waves, the filter blocks of every seismic load: on the
// load's own axis for its result blocks, and on the options range for the
// induced forces when a force file is asked. An impedance run writes only
// the one on the options range, with or without a force file. Each load
// leaves an "ievol" trace line.
void write_seismic_filters(int unit, const Model &model, Int subdomain) {
  Int fields_before = 0;
  for (Int k = 1; k <= model.load_count; ++k) {
    write_list(unit_stdout, "ievol", k);
    const Load &load = model.loads[k];
    if (load.kind == LoadKind::seismic) {
      if (model.answers.impedance_mode) {
        write_filter_on_options_range(unit, model, k, subdomain, fields_before);
      } else {
        write_filter_on_load_axis(unit, model, k, subdomain, fields_before);
        if (!model.answers.force_result_file.blank()) {
          write_filter_on_options_range(unit, model, k, subdomain, fields_before);
        }
      }
      fields_before += 3;
    } else if (load.kind == LoadKind::soil_sources) {
      fields_before += load.soil_points.count;
    }
  }
}

// Incident fields of a stratified or material sub-domain; returns their
// count.
Int write_incident_fields(int unit, const Model &model, const CommandTexts &texts, Int subdomain,
                          SubdomainClass kind) {
  const bool stratified = kind == SubdomainClass::stratified;
  const IncidentFieldPlan plan = plan_incident_fields(model);
  if (plan.shared_vertical_waves) {
    write_shared_vertical_waves(unit, model, texts, plan.count, stratified);
  } else {
    write_fields_per_load(unit, model, plan.count);
  }
  write_incident_computations(unit, model, plan.count, stratified);
  if (model.inclined_waves) {
    write_seismic_filters(unit, model, subdomain);
  }
  return plan.count;
}

// Fluid sources of a fluid sub-domain: one per fluid point of each
// fluid-source load, counted over the fluid points of every load.
void write_fluid_sources(int unit, const Model &model) {
  static const Layout fluid_source{"('SOURCE ',F12.5,F12.5,F12.5,/ '1.')"_layout};
  if (model.load_count == 0) {
    return;
  }
  Int sources = 0;
  for (Int k = 1; k <= model.load_count; ++k) {
    sources += model.loads[k].fluid_points.count;
  }
  if (sources > 0) {
    write_incident_count(unit, sources);
  }
  for (Int k = 1; k <= model.load_count; ++k) {
    const Load &load = model.loads[k];
    if (load.kind != LoadKind::fluid_sources) {
      continue;
    }
    const Int first = load.fluid_points.first;
    for (Int p = first; p < first + load.fluid_points.count; ++p) {
      write(unit, fluid_source, model.fluid_points.items[p].position);
    }
  }
  if (sources > 0) {
    write_incident_computation(unit);
  }
}

// The structure sub-domain: the reduced model and the generalised loads of
// every load with structure items, named without the storage directory.
void write_structure_loading(int unit, const Model &model, const CommandTexts &texts) {
  static const Layout exterior{
      "( '*',/, '* Chargement du domaine structure ',/, "
      "'* --------------------------------',/, '* Matrice de masse, rigidite et chargement',/, "
      "'* ----------------------------------------',/, '*',/, 'EXTERIEUR',/, 'LIRE ',a)"_layout};
  static const Layout load_file{"('LIRE ',a)"_layout};
  static const Layout exterior_end{"( 'FINE ',/, '*')"_layout};
  write(unit, exterior, texts.local_model_name);
  // The last eight characters of the template before its first blank:
  // ".00.cext", whose two digits become the load number.
  const std::string_view template_name = up_to_blank(model.load_file_template.view());
  SSI_CHECK(template_name.size() >= 8, "load file template without its ending");
  std::string ending(template_name.substr(template_name.size() - 8));
  for (Int k = 1; k <= model.load_count; ++k) {
    if (model.loads[k].structure_items.count <= 0) {
      continue;
    }
    put_two_digits(std::span<char>(ending.data() + 1, 2), k);
    const Name name(std::string(texts.short_name.trimmed()) + ending);
    write(unit, load_file, name);
  }
  write(unit, exterior_end);
}

} // namespace

SubdomainClass subdomain_class(const Subdomain &subdomain) {
  const std::string_view line = subdomain.description.view();
  if (line.find("STRA") != std::string_view::npos) {
    return SubdomainClass::stratified;
  }
  if (line.find("MATE") != std::string_view::npos) {
    return SubdomainClass::material;
  }
  if (line.find("FL") != std::string_view::npos) {
    return SubdomainClass::fluid;
  }
  if (line.find("KCM") != std::string_view::npos) {
    return SubdomainClass::structure;
  }
  return SubdomainClass::none;
}

void write_domain_heading(int unit, Int subdomain) {
  static const Layout heading{"( '*',/, '* Chargement du domaine ',i4,/, "
                              "'* ---------------------------',/, 'DOMAINE ',i4,/, '*')"_layout};
  write(unit, heading, subdomain, subdomain);
}

void write_green_line(int unit, const Model &model, const CommandTexts &texts) {
  write_green_line_on(unit, model.z0, texts.surface_marker.view(), model.answers.soil_file);
}

void write_green_line_on_copy(int unit, const Model &model, const CommandTexts &texts) {
  write_green_line_on(unit, model.z0, " ", texts.soil_copy);
}

void write_green_computation(int unit) {
  static const Layout compute{
      "( '*',/, '* Calcul dans le sol ',/, '* -------------------',/, "
      "'* Calcul des fonctions de Green',/, '*',/, 'EXEC SPFR ',/, '*')"_layout};
  write(unit, compute);
}

SubdomainLoading write_subdomain_loading(int unit, const Model &model, const CommandTexts &texts) {
  SubdomainLoading loading;
  for (Int j = 1; j <= model.subdomain_count; ++j) {
    write_domain_heading(unit, j);
    const SubdomainClass kind = subdomain_class(model.subdomains[j]);
    switch (kind) {
    case SubdomainClass::stratified:
      // Inclined waves read the functions of the soil copy; soil sources
      // have them computed here, once for the whole run.
      if (model.inclined_waves && model.seismic_load_present) {
        write_green_line_on_copy(unit, model, texts);
      } else if (model.soil_source_present) {
        write_green_line(unit, model, texts);
        write_green_computation(unit);
        loading.green_functions_computed = true;
      }
      loading.incident_field_count = write_incident_fields(unit, model, texts, j, kind);
      break;
    case SubdomainClass::material:
      loading.incident_field_count = write_incident_fields(unit, model, texts, j, kind);
      break;
    case SubdomainClass::fluid:
      write_fluid_sources(unit, model);
      break;
    case SubdomainClass::structure:
      write_structure_loading(unit, model, texts);
      break;
    case SubdomainClass::none:
      break;
    }
  }
  return loading;
}

} // namespace ssi::generator
