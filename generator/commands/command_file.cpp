// The solver command file, written in one pass: the generic name, the DATA
// menu (title, mesh, structure group, modes, integration, frequencies,
// sub-domains), then the execution menu (loading of each sub-domain,
// incident fields, the frequency loop, the interaction solution, the field
// synthesis, the load result blocks and the result requests), ended by FIN.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "cnstop.h"
#include "commands/command_blocks.h"
#include "commands/command_file.h"
#include "free_format.h"
#include "units.h"

namespace ssi::generator {

namespace {

constexpr int soil_unit = 19;
constexpr int soil_copy_unit = 39;

// Two digits hold the numbers in the numbered file names.
constexpr Int numbered_name_limit = 99;

// What the execution menu writes for a sub-domain, from the first of these
// words found anywhere in its description line.
enum class SubdomainClass { stratified, material, fluid, structure, none };

SubdomainClass subdomain_class(std::string_view line) {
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

// The highest item counter that wrfrc puts into a force file name for the
// load, or 0 when it names none: every item of a source load, the first
// item of a seismic load, and every item of a load with structure items.
Int highest_force_file_number(const Model &input, Int load) {
  const Int items = item_count(input, load);
  if (items <= 0) {
    return 0;
  }
  const LoadKind kind = input.loads[load].kind;
  if (kind == LoadKind::soil_sources || kind == LoadKind::fluid_sources ||
      input.loads[load].structure_items.count > 0) {
    return items_before(input, load) + items;
  }
  if (kind == LoadKind::seismic) {
    return items_before(input, load) + 1;
  }
  return 0;
}

// A number of three digits would come out as two asterisks, and several
// requests would then name the same file: such runs are refused before a
// line is written.
void check_numbered_names(const Model &input) {
  if (input.load_count > numbered_name_limit) {
    cnstop("numero de chargement superieur a 99 dans un nom de fichier numerote");
  }
  const bool force_blocks = input.inclined_waves && !input.force_result_file.blank();
  for (Int k = 1; k <= input.load_count; ++k) {
    Int highest = 0;
    if (input.load_postprocessing && item_count(input, k) > 0) {
      highest = items_before(input, k) + item_count(input, k);
    }
    if (force_blocks &&
        !(input.impedance_mode && input.loads[k].kind == LoadKind::structure_items_only)) {
      highest = std::max(highest, highest_force_file_number(input, k));
    }
    if (highest > numbered_name_limit) {
      cnstop("numero d item de chargement superieur a 99 dans un nom de fichier numerote");
    }
  }
}

// The copy of the layered-soil file: its name up to the first blank with
// "_inc" after it, within the 70 characters of a name.
Name soil_copy_name(const Model &input) {
  const std::string_view soil = up_to_blank(input.soil_file.view());
  if (soil.size() + 4 > Name::size()) {
    cnstop("nom du fichier de sol trop long pour le suffixe _inc (70 caracteres au plus)");
  }
  return Name(std::string(soil) + "_inc");
}

// The pieces of text and the working values shared by the menus.
struct CommandText {
  FixedString<5> bina_marker;
  FixedString<21> rfic_text;
  FixedString<5> surface_marker;
  Name short_name;
  Name local_model_name;
  Name soil_copy;
};

void write_green_line(int unit, double z0, std::string_view marker, const Name &file) {
  static const Layout green{"( '* Chargement des fonctions de Green ',/, "
                            "'* ----------------------------------',/, "
                            "'SOLG5 Z0 ',F12.5,2x,a5,/, 'LIRE ',a70)"};
  write(unit, green, z0, marker, file);
}

void write_ordinary_green_line(int unit, const Model &input, const CommandText &text) {
  write_green_line(unit, input.z0, text.surface_marker.view(), input.soil_file);
}

void write_green_computation(int unit) {
  static const Layout compute{"( '*',/, '* Calcul dans le sol ',/, '* -------------------',/, "
                              "'* Calcul des fonctions de Green',/, '*',/, 'EXEC SPFR ',/, '*')"};
  write(unit, compute);
}

void write_domain_heading(int unit, Int subdomain) {
  static const Layout heading{"( '*',/, '* Chargement du domaine ',i4,/, "
                              "'* ---------------------------',/, 'DOMAINE ',i4,/, '*')"};
  write(unit, heading, subdomain, subdomain);
}

void write_incident_count(int unit, Int count) {
  static const Layout inci{"( '*',/, '* Definition des champs incidents ',/, "
                           "'* --------------------------------',/, 'INCI ',i3)"};
  write(unit, inci, count);
}

void write_incident_computation(int unit) {
  static const Layout exec_inci{"( '* Calcul des champs incidents ',/, "
                                "'* --------------------------------',/, 'EXEC INCI',/, '*')"};
  write(unit, exec_inci);
}

void write_data_menu(int unit, const Model &input, const CommandText &text) {
  static const Layout opening{
      "( '*',/, '* Nom generique des fichiers VELK',/, '* --------------------------------',/, "
      "'GENER ',a,/, '*',/, '* Debut du menu DATA',/, '* ------------------',/, 'DATA',/, "
      "'*',/, '* Titre de l etude',/, '*-----------------',/, 'TITRE ',/,a,/, '*',/, "
      "'* Lecture du maillage',/, '*--------------------',/, 'MVOL ',a,/, '*',/, "
      "'* Definition du groupe lie a la structure',/, "
      "'*----------------------------------------',/, 'GROUP ',/,      "
      "(I4,' VOLUME ',/, 'FIN '))"};
  static const Layout modes{"('FING ',/, '*',/, '* Definition des modes',/, "
                            "'*---------------------',/, 'CHAMP ',/, 'LIRE ',a,/, '*')"};
  static const Layout integration{
      "( '* Parametres d integration',/, '*-------------------------',/, '*',/, "
      "'INTEGRATION RECT 6 8 TRIANGLE 12 12',/, '*',/, '* Plage de frequence VELK',/, "
      "'*-------------------------',/, '*')"};
  static const Layout frequency_range{
      "('FREQUENCE DE ',(F12.5),' A ',(F12.5),' PAS ',(F12.5),/, '*')"};
  static const Layout frequency_list{"('FREQUENCE ',I8,/,(6f12.5))"};
  static const Layout subdomain_heading{
      "( '* Definition du sous-domaine ',i4,/, '*----------------------------',/, '*',/, "
      "'SDOMAINE ',i4,' GROUPE ',(10i4) )"};
  static const Layout description{"(a80)"};
  static const Layout control{"('CONTROLE',I8,/,(3f12.5))"};
  static const Layout subdomain_end{"('FINS ',/, '*')"};
  static const Layout closing{
      "( '* Fin du menu DATA',/, '*-----------------',/, '*',/, 'FIND',/,80('*'),/, '*',/, "
      "'* Debut de l execution',/, '*---------------------',/, '*')"};

  // The structure groups follow the mesh's own: the control-point group
  // (the last one) when there is one, then one per structure sub-domain.
  const Int with_control = input.control_points_present ? 1 : 0;
  std::vector<Int> structure_groups;
  for (Int group = input.element_group_count - with_control + 1;
       group <= input.element_group_count + input.structure_subdomain; ++group) {
    structure_groups.push_back(group);
  }
  write(unit, opening, text.short_name, input.title.view().substr(0, Name::size()), input.mesh_file,
        structure_groups);
  write(unit, modes, input.field_file);
  write(unit, integration);
  if (input.freq_list_count == 0) {
    write(unit, frequency_range, input.freq_min, input.freq_max, input.freq_step);
  } else {
    write(unit, frequency_list, input.freq_list_count,
          input.freq_list.span().first(
              std::min(size_of(input.freq_list_count), input.freq_list.size())));
  }
  for (Int j = 1; j <= input.subdomain_count; ++j) {
    const std::span<const Int> groups = input.subdomains[j].groups.listed();
    write(unit, subdomain_heading, j, j, groups);
    write(unit, description, input.subdomains[j].description);
    if (j == 2 && input.control_point_count > 0) {
      write(unit, control, input.control_point_count,
            input.control_points.span().first(
                std::min(3 * size_of(input.control_point_count), input.control_points.size())));
    }
    write(unit, subdomain_end);
  }
  write(unit, closing);
}

// Incident fields of a stratified or material sub-domain in the first loop;
// returns the incident field count.
Int write_incident_fields(int unit, const Model &input, const CommandText &text, Int subdomain,
                          SubdomainClass kind) {
  static const Layout inclined_planes{
      "( 'PLANE SV 1. ',/,F12.5,F12.5,F12.5,/, 'PLANE SH 1. ',/,F12.5,F12.5,F12.5,/, "
      "'PLANE P 1.  ',/,F12.5,F12.5,F12.5)"};
  static const Layout source{"('SOURCE ',F12.5,F12.5,F12.5,/                          "
                             ",F12.5,F12.5,F12.5)"};
  static const Layout vertical_planes_in_soil{
      "( 'DPLANE SV 1. Z0 ',F12.5,/,'0. 0. 1.',/, 'DPLANE SH 1. Z0 ',F12.5,/,'0. 0. 1.',/, "
      "'DPLANE P 1. Z0 ',F12.5,/,'0. 0. 1.')"};
  static const Layout vertical_planes{"( 'PLANE SV 1. ',/,'0. 0. 1.',/, "
                                      "'PLANE SH 1. ',/,'0. 0. 1.',/, "
                                      "'PLANE P 1. ',/,'0. 0. 1.')"};
  static const Layout plane_wave_computation{
      "( '* Calcul des champs incidents ondes planes ',/, "
      "'* ----------------------------------------',/, 'EXEC SPEC',/, '*')"};
  static const Layout control_computation{"('EXEC CONTROLE UI',/, '*')"};

  const bool stratified = kind == SubdomainClass::stratified;
  // Each seismic load brings three plane waves; with vertical waves they are
  // the same three for every load, so only the first seismic load counts.
  Int count = 0;
  Int fields_per_seismic_load = 3;
  for (Int k = 1; k <= input.load_count; ++k) {
    const LoadKind load_kind = input.loads[k].kind;
    if (load_kind == LoadKind::seismic) {
      count += fields_per_seismic_load;
      if (!input.inclined_waves) {
        fields_per_seismic_load = 0;
      }
    } else if (load_kind == LoadKind::soil_sources) {
      count += input.loads[k].soil_points.count;
    }
  }
  if (input.load_count == 0) {
    if (input.impedance_mode && !input.inclined_waves && !input.soil_source_present) {
      count = 3;
      fields_per_seismic_load = 0;
    } else {
      count = 0;
      fields_per_seismic_load = 3;
    }
  }

  if (fields_per_seismic_load == 3) {
    if (count > 0) {
      write_incident_count(unit, count);
    }
    for (Int k = 1; k <= input.load_count; ++k) {
      const LoadKind load_kind = input.loads[k].kind;
      if (load_kind == LoadKind::seismic && input.inclined_waves) {
        const Vector3 &direction = input.loads[k].direction;
        write_list(unit_stdout, direction);
        write(unit, inclined_planes, direction, direction, direction);
      } else if (load_kind == LoadKind::soil_sources) {
        const Int first = input.loads[k].soil_points.first;
        for (Int p = first; p < first + input.loads[k].soil_points.count; ++p) {
          write(unit, source, input.soil_points.items[p].position,
                input.soil_points.items[p].direction);
        }
      }
    }
  } else {
    if (stratified) {
      write_ordinary_green_line(unit, input, text);
    }
    if (count > 0) {
      write_incident_count(unit, count);
    }
    if (stratified) {
      write(unit, vertical_planes_in_soil, input.z0, input.z0, input.z0);
    } else {
      write(unit, vertical_planes);
    }
  }

  if (stratified && input.inclined_waves) {
    write(unit, plane_wave_computation);
  }
  if (count > 0) {
    write_incident_computation(unit);
  }
  write_list(unit_stdout, input.control_point_count, input.control_points_present, count);
  if (count > 0 && (input.control_point_count > 0 || input.control_points_present)) {
    write(unit, control_computation);
  }

  if (input.inclined_waves) {
    count = 0;
    for (Int k = 1; k <= input.load_count; ++k) {
      write_list(unit_stdout, "ievol", k);
      const LoadKind load_kind = input.loads[k].kind;
      if (load_kind == LoadKind::seismic) {
        if (input.impedance_mode) {
          wrdirf(unit, input, subdomain, k, count);
        } else {
          wrdirl(unit, input, k, subdomain, count);
          if (!input.force_result_file.blank()) {
            wrdirf(unit, input, subdomain, k, count);
          }
        }
        count += 3;
      } else if (load_kind == LoadKind::soil_sources) {
        count += input.loads[k].soil_points.count;
      }
    }
  }
  return count;
}

// Fluid sources of a fluid sub-domain in the first loop.
void write_fluid_sources(int unit, const Model &input) {
  static const Layout fluid_source{"('SOURCE ',F12.5,F12.5,F12.5,/ '1.')"};
  if (input.load_count == 0) {
    return;
  }
  Int sources = 0;
  for (Int k = 1; k <= input.load_count; ++k) {
    sources += input.loads[k].fluid_points.count;
  }
  if (sources > 0) {
    write_incident_count(unit, sources);
  }
  for (Int k = 1; k <= input.load_count; ++k) {
    if (input.loads[k].kind != LoadKind::fluid_sources) {
      continue;
    }
    const Int first = input.loads[k].fluid_points.first;
    for (Int p = first; p < first + input.loads[k].fluid_points.count; ++p) {
      write(unit, fluid_source, input.fluid_points.items[p].position);
    }
  }
  if (sources > 0) {
    write_incident_computation(unit);
  }
}

// The structure sub-domain: the reduced model and the generalised loads,
// named without the storage directory.
void write_structure_loading(int unit, const Model &input, const CommandText &text) {
  static const Layout exterior{
      "( '*',/, '* Chargement du domaine structure ',/, "
      "'* --------------------------------',/, '* Matrice de masse, rigidite et chargement',/, "
      "'* ----------------------------------------',/, '*',/, 'EXTERIEUR',/, 'LIRE ',a)"};
  static const Layout load_file{"('LIRE ',a)"};
  static const Layout exterior_end{"( 'FINE ',/, '*')"};
  write(unit, exterior, text.local_model_name);
  // The last eight characters of the template before its first blank:
  // ".00.cext", whose two digits become the load number.
  const std::string_view template_name = up_to_blank(input.load_file_template.view());
  SSI_CHECK(template_name.size() >= 8, "load file template without its ending");
  std::string ending(template_name.substr(template_name.size() - 8));
  for (Int k = 1; k <= input.load_count; ++k) {
    if (input.loads[k].structure_items.count <= 0) {
      continue;
    }
    put_two_digits(std::span<char>(ending.data() + 1, 2), k);
    const Name name(std::string(text.short_name.trimmed()) + ending);
    write(unit, load_file, name);
  }
  write(unit, exterior_end);
}

} // namespace

Int write_command_file(int unit, const Model &input) {
  static const Layout rfic_layout{"('RFIC ',2f8.1)"};
  static const Layout frequency_loop_with_green{
      "( '* Boucle sur les frequences ',/, '* --------------------------',/, "
      "'DOFR TOUTES SAVE MVFD TOT UI TUI IMPD FORCE SOLG5',/, '*',/, '*')"};
  static const Layout frequency_loop{
      "( '* Boucle sur les frequences ',/, '* --------------------------',/, "
      "'DOFR TOUTES SAVE MVFD TOT UI TUI IMPD FORCE',/, '*',/, '*')"};
  static const Layout impedance_with_fields{
      "( '* Calcul des impedances et des force induites',/, '*',/, "
      "'EXEC UGTG UD0 CHAMP IMPEDANCE FORCE ',a21,/, '*')"};
  static const Layout impedance{"( '* Calcul des impedances et des force induites',/, '*',/, "
                                "'EXEC UGTG IMPEDANCE FORCE ',a21,/, '*')"};
  static const Layout interaction{"( '* Resolution du probleme d interaction ',/, "
                                  "'* -------------------------------------',/, "
                                  "'EXEC GLOBAL',/, '*')"};
  static const Layout synthesis{"( '* Synthese des champs dans le domaine ',i4,/, "
                                "'* --------------------------------',/, 'DOMAINE ',i4,/, "
                                "'EXEC DIFFRACTE UTOT TTOT',/, '*')"};
  static const Layout synthesis_end{"('EXEC CONTROLE UTOT TTOT NOGEO',/, '*')"};
  static const Layout loop_end{
      "( '* Fin de la boucle sur les frequences ',/, "
      "'* ------------------------------------',/, 'ENDF',/, '*',/, '* Post-traitement ',/, "
      "'* ----------------',/, '*',/, 'DOMAINE 0',/, '*')"};
  static const Layout impedance_request{
      "( '*',/, '* Post-traitement ',/, '* ----------------',/, 'DOMAINE ',i4,/, 'POST',/, "
      "'FICH ',a,a5,/, 'IMPDC ',/,'FREQ TOUTES',/,'CHPU TOUS',/,'CHPT TOUS',/, 'FINP',/, "
      "'*')"};
  static const Layout force_request{
      "( '*',/, '* Post-traitement ',/, '* ----------------',/, 'DOMAINE ',i4,/, 'POST',/, "
      "'FICH ',a,/, 'FORCE ',/,'FREQ TOUTES',/,'TUDM TOUS',/,'UI TOUS',/, 'FINP',/, '*')"};
  static const Layout signal_request{
      "( '*',/, '* Post-traitement ',/, '* ----------------',/, 'SIGNAL DIRAC DEPL',/, "
      "'DOMAINE ',i4,/, 'POST',/, 'LIRE ',a,/, 'FINP')"};
  static const Layout end{"( '* Fin de l execution ',/, '* -------------------',/, 'FIN')"};

  Int modal_dof_count = 0;
  write_list(unit_stdout, modal_dof_count);
  check_numbered_names(input);

  CommandText text;
  text.bina_marker = input.binary_flag ? " BINA" : "";
  if (input.rfic > 0.0) {
    write_to(text.rfic_text.span(), rfic_layout, input.rfic, input.rfic);
  }
  text.surface_marker = input.surface_flag ? "SURF " : "";
  // Inclined waves need the soil as seen from a plane force under its last
  // layer: the solver reads a copy of the soil file made for it.
  if (input.inclined_waves && input.seismic_load_present) {
    text.soil_copy = soil_copy_name(input);
    open_unit(soil_unit, input.soil_file.view(), OpenFor::reading);
    open_unit(soil_copy_unit, text.soil_copy.view(), OpenFor::writing);
    copy_soil_file(soil_unit, soil_copy_unit);
    close_unit(soil_unit);
    close_unit(soil_copy_unit);
  }
  text.short_name = short_generic_name(input);
  text.local_model_name = std::string(short_generic_name(input)) + ".ext";

  write_data_menu(unit, input, text);

  // First loop: what each sub-domain loads or computes before the
  // frequency loop.
  bool green_functions_computed = false;
  Int incident_field_count = 0;
  for (Int j = 1; j <= input.subdomain_count; ++j) {
    write_domain_heading(unit, j);
    const SubdomainClass kind = subdomain_class(input.subdomains[j].description.view());
    switch (kind) {
    case SubdomainClass::stratified:
      if (input.inclined_waves && input.seismic_load_present) {
        write_green_line(unit, input.z0, " ", text.soil_copy);
      } else if (input.soil_source_present) {
        write_ordinary_green_line(unit, input, text);
        write_green_computation(unit);
        green_functions_computed = true;
      }
      incident_field_count = write_incident_fields(unit, input, text, j, kind);
      break;
    case SubdomainClass::material:
      incident_field_count = write_incident_fields(unit, input, text, j, kind);
      break;
    case SubdomainClass::fluid:
      write_fluid_sources(unit, input);
      break;
    case SubdomainClass::structure:
      write_structure_loading(unit, input, text);
      break;
    case SubdomainClass::none:
      break;
    }
  }

  if (input.subdomain_count > 1) {
    write(unit, green_functions_computed ? frequency_loop_with_green : frequency_loop);
  }

  // Second loop, inside the frequency loop: impedances and induced forces
  // of every sub-domain beyond the structure's.
  for (Int j = input.structure_subdomain + 1; j <= input.subdomain_count; ++j) {
    write_domain_heading(unit, j);
    const SubdomainClass kind = subdomain_class(input.subdomains[j].description.view());
    if (kind == SubdomainClass::stratified) {
      write_ordinary_green_line(unit, input, text);
      if (!green_functions_computed) {
        write_green_computation(unit);
      }
    }
    if (kind == SubdomainClass::structure) {
      continue;
    }
    const bool soil_with_fields =
        (kind == SubdomainClass::stratified || kind == SubdomainClass::material) &&
        input.field_synthesis;
    write(unit, soil_with_fields ? impedance_with_fields : impedance, text.rfic_text);
  }

  if (input.subdomain_count > 1) {
    write(unit, interaction);
  }

  const bool control_points = input.control_point_count > 0 || input.control_points_present;
  if (!input.impedance_mode && input.field_synthesis && control_points) {
    for (Int j = input.structure_subdomain + 1; j <= input.subdomain_count; ++j) {
      const SubdomainClass kind = subdomain_class(input.subdomains[j].description.view());
      if (kind != SubdomainClass::stratified && kind != SubdomainClass::material) {
        continue;
      }
      write(unit, synthesis, j, j);
      if (kind == SubdomainClass::stratified) {
        write_ordinary_green_line(unit, input, text);
      }
      write(unit, synthesis_end);
    }
  }

  if (input.subdomain_count > 1) {
    write(unit, loop_end);
  }

  // The incident fields follow the structure load fields; the fluid
  // sources follow the incident fields.
  Int structure_base = 0;
  Int fluid_base = 0;
  if (input.load_postprocessing) {
    structure_base = input.structure_items.total;
    fluid_base = input.structure_items.total + incident_field_count;
    const Int modal_count = input.static_mode_count + input.dynamic_mode_count;
    for (Int k = 1; k <= input.load_count; ++k) {
      wrmvf(unit, input, k, modal_count, structure_base, fluid_base);
    }
  }

  // With a single soil sub-domain the results are asked of it; with
  // several, of the whole problem (domain 0).
  const Int result_domain =
      input.subdomain_count <= input.structure_subdomain + 1 ? input.structure_subdomain + 1 : 0;

  if (input.inclined_waves && !input.force_result_file.blank()) {
    modal_dof_count = input.static_mode_count;
    structure_base = 0;
    if (result_domain == 0) {
      structure_base = input.structure_items.total;
      modal_dof_count = input.static_mode_count + input.dynamic_mode_count;
    }
    fluid_base = incident_field_count + structure_base;
    for (Int k = 1; k <= input.load_count; ++k) {
      if (input.impedance_mode && input.loads[k].kind == LoadKind::structure_items_only) {
        continue;
      }
      wrfrc(unit, input, k, result_domain, modal_dof_count, structure_base, fluid_base);
    }
  }

  if (!input.impedance_result_file.blank()) {
    write(unit, impedance_request, result_domain, up_to_blank(input.impedance_result_file.view()),
          text.bina_marker);
  }
  if (!input.force_result_file.blank() && !input.inclined_waves) {
    write(unit, force_request, result_domain, up_to_blank(input.force_result_file.view()));
  }
  if (!input.signal_request.blank()) {
    // The text after the keyword FICP, without the blank that followed it.
    write(unit, signal_request, Int{2}, input.signal_request.view().substr(1));
  }
  write(unit, end);
  return modal_dof_count;
}

} // namespace ssi::generator
