// Load result blocks of one load: for each item, the solver applies the
// item's signal and writes the displacements, velocities and accelerations
// of the modal unknowns and, with control points, of the fields there.
#include <string>
#include <string_view>

#include "command_blocks.h"

namespace ssi::generator {

namespace {

// The incident fields that an item's results are asked for.
enum class ResultFields {
  seismic_range,     // the three fields after the structure load fields
  filter_components, // the nine filtered components of an inclined seismic load
  single,            // one field: a source's own, or a structure item's
  none,
};

struct ItemFields {
  ResultFields form = ResultFields::none;
  Int field = 0; // seismic_range: the field before the three; otherwise the field or base
};

// The fields of item `item` (1 for the load's first) of the load, with the
// bases as the load's earlier items left them.
ItemFields item_fields(const Model &model, const Load &load, Int item, const FieldBases &bases) {
  if (load.kind == LoadKind::seismic) {
    if (model.inclined_waves) {
      return {ResultFields::filter_components, bases.soil};
    }
    return {ResultFields::seismic_range, model.structure_items.total};
  }
  if (load.kind == LoadKind::soil_sources) {
    return {ResultFields::single, bases.soil + item};
  }
  if (load.kind == LoadKind::fluid_sources) {
    return {ResultFields::single, bases.fluid + 1};
  }
  if (load.structure_items.count > 0) {
    return {ResultFields::single, load.structure_items.first + item - 1};
  }
  return {};
}

// The three result files of a block group: the name followed by ".d", ".v"
// and ".a", then the filter component's suffix if any.
struct ResultNames {
  std::string d, v, a;
};
ResultNames result_names(const std::string &name, std::string_view suffix = {}) {
  return {name + ".d" + std::string(suffix), name + ".v" + std::string(suffix),
          name + ".a" + std::string(suffix)};
}

// The signal that the solver applies to the item, on the load's own axis.
void write_signal_header(int unit, const Load &load, const Line &signal_file) {
  static const Layout time_signal{"('*',/, 'SIGNAL LIRE ',(A),/, 'DOMAINE 0',/, 'POST',/, "
                                  "'TIME NT= ',I5,' TMAX= ',F12.5)"_layout};
  static const Layout frequency_signal{"('*',/, 'SIGNAL LIRE ',(A),/, 'DOMAINE 0',/, 'POST',/, "
                                       "'SPEC NF= ',I5,' FMAX= ',F12.5)"_layout};
  if (load.is_time) {
    write(unit, time_signal, signal_file, load.time.step_count, load.time.duration);
  } else {
    write(unit, frequency_signal, signal_file, load.frequency.count, load.frequency.maximum);
  }
}

// The control-point results of the domain that holds them, on the load's
// own axis.
void write_points_header(int unit, const Load &load) {
  static const Layout time_points{"('*',/, 'DOMAINE 2',/, 'POST',/, "
                                  "'TIME NT= ',I5,' TMAX= ',F12.5)"_layout};
  static const Layout frequency_points{"('*',/, 'DOMAINE 2',/, 'POST',/, "
                                       "'SPEC NF= ',I5,' FMAX= ',F12.5)"_layout};
  if (load.is_time) {
    write(unit, time_points, load.time.step_count, load.time.duration);
  } else {
    write(unit, frequency_points, load.frequency.count, load.frequency.maximum);
  }
}

void write_axis_end(int unit, const Load &load) {
  static const Layout time_end{"('FINT',/,'FINP',/,'*')"_layout};
  static const Layout frequency_end{"('FINS',/,'FINP',/,'*')"_layout};
  write(unit, load.is_time ? time_end : frequency_end);
}

// Displacements, velocities and accelerations of the modal unknowns.
void write_modal_results(int unit, const std::string &modal_file, const std::string &filter_name,
                         Int modal_count, const ItemFields &fields) {
  static const Layout modal_range{
      "('*',/, 'FICH ',(a),/, 'MVFD LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
      "'TUDM DE 1 A ',I7,/, 'UI DE ',i4,' A ',i4,' PAS 1',/, '*',/, 'FICH ',(a),/, "
      "'MVFD LEGENDE VITESSE',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, "
      "'UI DE ',i4,' A ',i4,' PAS 1',/, '*',/, 'FICH ',(a),/, 'MVFD LEGENDE ACCELERATION',/, "
      "'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI DE ',i4,' A ',i4,' PAS 1',/, '*')"_layout};
  static const Layout modal_single{
      "('FICH ',(a),/, 'MVFD LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, "
      "'UI ',I4,/, '*',/, 'FICH ',(a),/, 'MVFD LEGENDE VITESSE',/, 'FREQ TOUTES',/, "
      "'TUDM DE 1 A ',I7,/, 'UI ',I4,/, '*',/, 'FICH ',(a),/, 'MVFD LEGENDE ACCELERATION',/, "
      "'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI ',I4,/,'*')"_layout};
  static const Layout modal_filtered{
      "('*',/, 'FILTRE LIRE ',(a),/, 'FICH ',(a),/, 'MVFD LEGENDE DEPLACEMENTS',/, "
      "'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI ',i4,/, '*',/, 'FICH ',(a),/, "
      "'MVFD LEGENDE VITESSE',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, 'UI ',i4,/, '*',/, "
      "'FICH ',(a),/, 'MVFD LEGENDE ACCELERATION',/, 'FREQ TOUTES',/, 'TUDM DE 1 A ',I7,/, "
      "'UI ',i4,/, '*')"_layout};
  switch (fields.form) {
  case ResultFields::seismic_range: {
    const ResultNames files = result_names(modal_file);
    const Int first = fields.field + 1;
    const Int last = fields.field + 3;
    write(unit, modal_range, files.d, modal_count, first, last, files.v, modal_count, first, last,
          files.a, modal_count, first, last);
    break;
  }
  case ResultFields::filter_components:
    for (const FilterComponent &component : filter_components) {
      const ResultNames files = result_names(modal_file, component.suffix);
      const Int field = fields.field + component.field;
      write(unit, modal_filtered, filter_name + std::string(component.suffix), files.d, modal_count,
            field, files.v, modal_count, field, files.a, modal_count, field);
    }
    break;
  case ResultFields::single: {
    const ResultNames files = result_names(modal_file);
    write(unit, modal_single, files.d, modal_count, fields.field, files.v, modal_count,
          fields.field, files.a, modal_count, fields.field);
    break;
  }
  case ResultFields::none:
    break;
  }
}

// Displacements, velocities and accelerations of the fields at the control
// points, the elements after the listed points.
void write_point_results(int unit, const Model &model, const std::string &point_file,
                         const std::string &filter_name, const ItemFields &fields) {
  static const Layout points_range{
      "( 'FICH ',(a),/, 'CSOL LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
      "'CHAMP DE ',i4,' A ',i4,' PAS 1',/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, "
      "'DDL TOUS',/, '*',/, 'FICH ',(a),/, 'CSOL LEGENDE VITESSE',/, 'FREQ TOUTES',/, "
      "'CHAMP DE ',i4,' A ',i4,' PAS 1',/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, "
      "'DDL TOUS',/, '*',/, 'FICH ',(a),/, 'CSOL LEGENDE ACCELERATIONS',/, 'FREQ TOUTES',/, "
      "'CHAMP DE ',i4,' A ',i4,' PAS 1',/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, "
      "'DDL TOUS',/, '*')"_layout};
  static const Layout points_total{
      "('*',/, 'FICH ',(a),/, 'CTOT LEGENDE DEPLACEMENTS',/, 'FREQ TOUTES',/, "
      "'CHAMP ',I4,/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*',/, "
      "'FICH ',(a),/, 'CTOT LEGENDE VITESSES',/, 'FREQ TOUTES',/, 'CHAMP ',I4,/, "
      "'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*',/, 'FICH ',(a),/, "
      "'CTOT LEGENDE ACCELERATIONS',/, 'FREQ TOUTES',/, 'CHAMP ',I4,/, "
      "'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*')"_layout};
  static const Layout points_filtered{
      "( 'FILTRE LIRE ',(a),/, 'FICH ',(a),/, 'CSOL LEGENDE DEPLACEMENTS',/, "
      "'FREQ TOUTES',/, 'CHAMP ',i4,/, 'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, "
      "'*',/, 'FICH ',(a),/, 'CSOL LEGENDE VITESSE',/, 'FREQ TOUTES',/, 'CHAMP ',i4,/, "
      "'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*',/, 'FICH ',(a),/, "
      "'CSOL LEGENDE ACCELERATIONS',/, 'FREQ TOUTES',/, 'CHAMP ',i4,/, "
      "'POINTS DE ',i4,' A ',i4,' PAS 1',/, 'DDL TOUS',/, '*')"_layout};
  const Int first_point = model.control_point_count + 1;
  const Int last_point = model.control_point_count + model.control_element_count;
  switch (fields.form) {
  case ResultFields::seismic_range: {
    const ResultNames files = result_names(point_file);
    const Int first = fields.field + 1;
    const Int last = fields.field + 3;
    write(unit, points_range, files.d, first, last, first_point, last_point, files.v, first, last,
          first_point, last_point, files.a, first, last, first_point, last_point);
    break;
  }
  case ResultFields::filter_components:
    for (const FilterComponent &component : filter_components) {
      const ResultNames files = result_names(point_file, component.suffix);
      const Int field = fields.field + component.field;
      write(unit, points_filtered, filter_name + std::string(component.suffix), files.d, field,
            first_point, last_point, files.v, field, first_point, last_point, files.a, field,
            first_point, last_point);
    }
    break;
  case ResultFields::single: {
    const ResultNames files = result_names(point_file);
    write(unit, points_total, files.d, fields.field, first_point, last_point, files.v, fields.field,
          first_point, last_point, files.a, fields.field, first_point, last_point);
    break;
  }
  case ResultFields::none:
    break;
  }
}

} // namespace

FieldBases write_load_result_blocks(int unit, const Model &model, Int load_number, Int modal_count,
                                    FieldBases bases) {
  const Load &load = model.loads[load_number];
  const std::string filter_name = numbered_name(model, load_number, "");
  // The signal files keep the storage directory and the whole 80
  // characters are written.
  Line signal_file = model.signal_template.view();
  // The load's soil-side fields move the soil base once its items are
  // written: three for a seismic load, one per soil source.
  Int soil_fields = 0;
  Int item_counter = items_before(load);
  for (Int i = 1; i <= item_count(load); ++i) {
    ++item_counter;
    put_template_number(signal_file, item_counter);
    const ItemFields fields = item_fields(model, load, i, bases);
    if (fields.form == ResultFields::filter_components) {
      soil_fields = 3;
    } else if (load.kind == LoadKind::soil_sources) {
      ++soil_fields;
    } else if (load.kind == LoadKind::fluid_sources) {
      ++bases.fluid;
    }

    write_signal_header(unit, load, signal_file);
    write_modal_results(unit, numbered_name(model, item_counter, ".mvfd"), filter_name, modal_count,
                        fields);
    write_axis_end(unit, load);
    if (model.control_points_present) {
      write_points_header(unit, load);
      write_point_results(unit, model, numbered_name(model, item_counter, ".csol"), filter_name,
                          fields);
      write_axis_end(unit, load);
    }
  }
  bases.soil += soil_fields;
  return bases;
}

} // namespace ssi::generator
