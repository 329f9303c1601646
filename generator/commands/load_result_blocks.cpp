// Load result blocks of one load: for each item, the solver applies the
// item's signal and writes the displacements, velocities and accelerations
// of the modal unknowns and, with control points, of the fields there.
#include "check.h"
#include "commands/command_blocks.h"

namespace ssi::generator {

namespace {

// The three result files of a block group: the name followed by ".d", ".v"
// and ".a", then the filter component's suffix if any.
struct ResultNames {
  std::string d, v, a;
};
ResultNames result_names(const std::string &name, std::string_view suffix = {}) {
  return {name + ".d" + std::string(suffix), name + ".v" + std::string(suffix),
          name + ".a" + std::string(suffix)};
}

} // namespace

void wrmvf(int unit, const Model &input, Int load, Int modal_count, Int &structure_base,
           Int &fluid_base) {
  static const Layout time_signal{"('*',/, 'SIGNAL LIRE ',(A),/, 'DOMAINE 0',/, 'POST',/, "
                                  "'TIME NT= ',I5,' TMAX= ',F12.5)"};
  static const Layout frequency_signal{"('*',/, 'SIGNAL LIRE ',(A),/, 'DOMAINE 0',/, 'POST',/, "
                                       "'SPEC NF= ',I5,' FMAX= ',F12.5)"};
  static const Layout modal_range{
      "('*',/, 'FICH ',(a),/, 'MVFD LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
      "'TUDM DE 1 A ',I7,/, 'UI DE ',i4,' A ',i4,' PAS 1',/, '*',/, 'FICH ',(a),/, "
      "'MVFD LEGENDE VITESSE',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, "
      "'UI DE ',i4,' A ',i4,' PAS 1',/, '*',/, 'FICH ',(a),/, 'MVFD LEGENDE ACCELERATION',/, "
      "'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI DE ',i4,' A ',i4,' PAS 1',/, '*')"};
  static const Layout modal_single{
      "('FICH ',(a),/, 'MVFD LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, "
      "'UI ',I4,/, '*',/, 'FICH ',(a),/, 'MVFD LEGENDE VITESSE',/, 'FREQ TOUTES',/, "
      "'TUDM DE 1 A ',I7,/, 'UI ',I4,/, '*',/, 'FICH ',(a),/, 'MVFD LEGENDE ACCELERATION',/, "
      "'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI ',I4,/,'*')"};
  static const Layout modal_filtered{
      "('*',/, 'FILTRE LIRE ',(a),/, 'FICH ',(a),/, 'MVFD LEGENDE DEPLACEMENTS',/, "
      "'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI ',i4,/, '*',/, 'FICH ',(a),/, "
      "'MVFD LEGENDE VITESSE',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI ',i4,/, '*',/, "
      "'FICH ',(a),/, 'MVFD LEGENDE ACCELERATION',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, "
      "'UI ',i4,/, '*')"};
  static const Layout points_range{
      "( 'FICH ',(a),/, 'CSOL LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
      "'CHAMP DE ',i4,' A ',i4,' PAS 1',/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, "
      "'DDL TOUS',/, '*',/, 'FICH ',(a),/, 'CSOL LEGENDE VITESSE',/, 'FREQ TOUTES',/, "
      "'CHAMP DE ',i4,' A ',i4,' PAS 1',/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, "
      "'DDL TOUS',/, '*',/, 'FICH ',(a),/, 'CSOL LEGENDE ACCELERATIONS',/, 'FREQ TOUTES',/, "
      "'CHAMP DE ',i4,' A ',i4,' PAS 1',/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, "
      "'DDL TOUS',/, '*')"};
  static const Layout points_total{
      "('*',/, 'FICH ',(a),/, 'CTOT LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
      "'CHAMP ',I4,/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*',/, "
      "'FICH ',(a),/, 'CTOT LEGENDE VITESSES',/, 'FREQ TOUTES',/, 'CHAMP ',I4,/, "
      "'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*',/, 'FICH ',(a),/, "
      "'CTOT LEGENDE ACCELERATIONS',/, 'FREQ TOUTES',/, 'CHAMP ',I4,/, "
      "'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*')"};
  static const Layout points_filtered{
      "( 'FILTRE LIRE ',(a),/, 'FICH ',(a),/, 'CSOL LEGENDE DEPLACEMENTS',/, "
      "'FREQ TOUTES',/, 'CHAMP ',i4,/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, "
      "'*',/, 'FICH ',(a),/, 'CSOL LEGENDE VITESSE',/, 'FREQ TOUTES',/, 'CHAMP ',i4,/, "
      "'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*',/, 'FICH ',(a),/, "
      "'CSOL LEGENDE ACCELERATIONS',/, 'FREQ TOUTES',/, 'CHAMP ',i4,/, "
      "'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*')"};
  static const Layout time_points{"('*',/, 'DOMAINE 2',/, 'POST',/, "
                                  "'TIME NT= ',I5,' TMAX= ',F12.5)"};
  static const Layout frequency_points{"('*',/, 'DOMAINE 2',/, 'POST',/, "
                                       "'SPEC NF= ',I5,' FMAX= ',F12.5)"};
  static const Layout time_end{"('FINT',/,'FINP',/,'*')"};
  static const Layout frequency_end{"('FINS',/,'FINP',/,'*')"};

  const Int k = load;
  const LoadKind kind = input.loads[k].kind;
  const bool in_time = input.loads[k].is_time;
  const bool filtered = kind == LoadKind::seismic && input.inclined_waves;
  const Int first_point = input.control_point_count + 1;
  const Int last_point = input.control_point_count + input.control_element_count;
  const Int structure_total = input.structure_items.total;
  const std::string filter_name = numbered_name(input, load, "");
  // The signal files keep the storage directory: their number stands 7 and
  // 6 places before the first blank of the template, and the whole 80
  // characters are written.
  Line signal_file = input.signal_template.view();
  const std::size_t blank = signal_file.view().find(' ');
  SSI_CHECK(blank != std::string_view::npos && blank >= 7, "signal template without its digits");

  Int item_counter = items_before(input, load);
  const Int items = item_count(input, load);
  Int base_increment = 0;
  for (Int i = 1; i <= items; ++i) {
    ++item_counter;
    put_two_digits(signal_file.span().subspan(blank - 7, 2), item_counter);
    const std::string modal_file = numbered_name(input, item_counter, ".mvfd");
    const std::string point_file = numbered_name(input, item_counter, ".csol");

    if (in_time) {
      write(unit, time_signal, signal_file, input.loads[k].time.step_count,
            input.loads[k].time.duration);
    } else {
      write(unit, frequency_signal, signal_file, input.loads[k].frequency.count,
            input.loads[k].frequency.maximum);
    }

    // The field of the item's single-field results, the same for the
    // modal and the point results.
    bool single_field = false;
    Int field = 0;
    if (kind == LoadKind::seismic && !filtered) {
      const ResultNames files = result_names(modal_file);
      write(unit, modal_range, files.d, modal_count, structure_total + 1, structure_total + 3,
            files.v, modal_count, structure_total + 1, structure_total + 3, files.a, modal_count,
            structure_total + 1, structure_total + 3);
    } else if (filtered) {
      for (const FilterComponent &component : filter_components) {
        const ResultNames files = result_names(modal_file, component.suffix);
        const Int component_field = structure_base + component.field;
        write(unit, modal_filtered, filter_name + std::string(component.suffix), files.d,
              modal_count, component_field, files.v, modal_count, component_field, files.a,
              modal_count, component_field);
      }
      base_increment = 3;
    } else if (kind == LoadKind::soil_sources) {
      single_field = true;
      field = structure_base + i;
      base_increment += 1;
    } else if (kind == LoadKind::fluid_sources) {
      single_field = true;
      field = fluid_base + 1;
      ++fluid_base;
    } else if (input.loads[k].structure_items.count > 0) {
      single_field = true;
      field = input.loads[k].structure_items.first + i - 1;
    }
    if (single_field) {
      const ResultNames files = result_names(modal_file);
      write(unit, modal_single, files.d, modal_count, field, files.v, modal_count, field, files.a,
            modal_count, field);
    }
    write(unit, in_time ? time_end : frequency_end);

    if (!input.control_points_present) {
      continue;
    }
    if (in_time) {
      write(unit, time_points, input.loads[k].time.step_count, input.loads[k].time.duration);
    } else {
      write(unit, frequency_points, input.loads[k].frequency.count,
            input.loads[k].frequency.maximum);
    }
    if (kind == LoadKind::seismic && !filtered) {
      const ResultNames files = result_names(point_file);
      write(unit, points_range, files.d, structure_total + 1, structure_total + 3, first_point,
            last_point, files.v, structure_total + 1, structure_total + 3, first_point, last_point,
            files.a, structure_total + 1, structure_total + 3, first_point, last_point);
    } else if (filtered) {
      for (const FilterComponent &component : filter_components) {
        const ResultNames files = result_names(point_file, component.suffix);
        const Int component_field = structure_base + component.field;
        write(unit, points_filtered, filter_name + std::string(component.suffix), files.d,
              component_field, first_point, last_point, files.v, component_field, first_point,
              last_point, files.a, component_field, first_point, last_point);
      }
    } else if (single_field) {
      const ResultNames files = result_names(point_file);
      write(unit, points_total, files.d, field, first_point, last_point, files.v, field,
            first_point, last_point, files.a, field, first_point, last_point);
    }
    write(unit, in_time ? time_end : frequency_end);
  }
  structure_base += base_increment;
}

} // namespace ssi::generator
