// The modes and the reduced model of the structure, and the loads of the
// exchange file with their items. Every number here is converted strictly:
// a malformed word ends the run.
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/cnstop.h"
#include "files/units.h"
#include "generator/model/truncation.h"
#include "keyword_files.h"
#include "keyword_handlers.h"
#include "records/free_format.h"
#include "records/parallel_io.h"
#include "threads/thread_count.h"

namespace ssi::generator::detail {

namespace {

Int strict_next(KeywordReader &reader) {
  return strict_integer(next_word(reader).view(), input_unit);
}
double strict_next_real(KeywordReader &reader) {
  return strict_real(next_word(reader).view(), input_unit);
}

// Three numbers, each after a word that labels it.
std::array<double, 3> labelled_values(KeywordReader &reader) {
  std::array<double, 3> values{};
  for (double &value : values) {
    next_word(reader);
    value = strict_next_real(reader);
  }
  return values;
}

// The current load, the last one opened; an item keyword needs one.
Load &current_load(KeywordReader &reader, std::string_view keyword) {
  if (reader.model.load_count == 0) {
    std::string message = "mot cle ";
    message.append(keyword);
    message += " avant tout chargement TEMP ou FREQ";
    refuse_current_line(reader, expected_found("chargement TEMP ou FREQ ouvert attendu", keyword),
                        framed_stop(message));
  }
  return reader.model.loads[reader.model.load_count];
}

// The running number first + n - 1 of an item, inside its family's table.
// The numbers come from the file as any 64-bit integers: a sum beyond that
// range is outside the table as well.
Int item_number(const KeywordReader &reader, Int first, Int n) {
  Int p = 0;
  if (__builtin_sub_overflow(n, 1, &p) || __builtin_add_overflow(first, p, &p) || p < 1 ||
      p > item_capacity) {
    refuse_current_line(
        reader,
        expected_found("numero d item dans la limite de 50 items attendu", std::to_string(n)),
        framed_stop("numero d item de chargement hors de 1 a 50 , nchrmx"));
  }
  return p;
}

// The counts are refused at the word just taken, the last count of the line.
void check_mode_counts(const KeywordReader &reader) {
  const Model &model = reader.model;
  // Two counts whose sum leaves the integer range have the same sign: too
  // many modes when positive, negative counts otherwise.
  Int total = 0;
  const bool beyond_range =
      __builtin_add_overflow(model.static_mode_count, model.dynamic_mode_count, &total);
  if (beyond_range ? model.static_mode_count > 0 : total > mode_capacity) {
    refuse_current_line(reader,
                        expected_found("au plus 3000 modes en tout attendus", reader.word.view()),
                        listed_stop("taille memoire insuffisante , nchmx"));
  }
  if (model.static_mode_count < 0 || model.dynamic_mode_count < 0) {
    refuse_current_line(
        reader, expected_found("nombre de modes positif ou nul attendu", reader.word.view()),
        framed_stop("nombre de modes negatif"));
  }
}

// Adds a load's count of items to their family's total, within item_capacity. A
// total that would leave the integer range (counts far beyond the capacity,
// or far below zero) is refused in the same way.
void add_items(const KeywordReader &reader, ItemFamily &family, Int count) {
  Int sum = 0;
  if (__builtin_add_overflow(family.total, count, &sum) || sum > item_capacity) {
    refuse_current_line(
        reader,
        expected_found("au plus 50 items de cette famille en tout attendus", reader.word.view()),
        listed_stop("taille memoire insuffisante , nchrmx"));
  }
  family.total = sum;
}

// A direction of length 0 is refused at the line it was read from, the last one.
void scale_to_unit_length(Vector3 &v) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length == 0.0) {
    std::string components;
    for (const double component : v) {
      char digits[32];
      const auto written = std::to_chars(digits, digits + sizeof digits, component);
      components += components.empty() ? "" : " ";
      components.append(digits, written.ptr);
    }
    stop_at_line(last_line_read(input_unit),
                 expected_found("direction de longueur non nulle attendue", components),
                 framed_stop("direction de longueur nulle"));
  }
  for (double &component : v) {
    component /= length;
  }
}

void open_load(const KeywordReader &reader, std::string_view keyword) {
  Model &model = reader.model;
  if (model.load_count + 1 > load_capacity) {
    refuse_current_line(reader, expected_found("au plus 20 chargements attendus", keyword),
                        listed_stop("taille memoire insuffisante , nbevmx"));
  }
  model.load_count += 1;
  Load &load = model.loads[model.load_count];
  load.opened_at = current_line(reader);
  load.structure_items.first = model.structure_items.total + 1;
  load.soil_points.first = model.soil_points.total + 1;
  load.fluid_points.first = model.fluid_points.total + 1;
}

// Gives the items of a load's range the signal type.
void set_types(const KeywordReader &reader, ItemFamily &family, const ItemRange &range,
               SignalType type) {
  for (Int n = 1; n <= range.count; ++n) {
    family.items[item_number(reader, range.first, n)].type = type;
  }
}

// The mass, stiffness and damping matrices of a block of the reduced model.
struct Matrices {
  GrowingTable<double> &mass;
  GrowingTable<double> &stiffness;
  GrowingTable<double> &damping;
};

// MASS, RIGI or AMOR: that matrix of rows by columns, column after column
// (AMOR also marks the damping as given). Returns false for another word.
bool read_reduced_matrix(KeywordReader &reader, std::string_view selector, const Matrices &matrices,
                         Int rows, Int columns) {
  GrowingTable<double> *matrix = nullptr;
  if (selector == "MASS") {
    matrix = &matrices.mass;
  } else if (selector == "RIGI") {
    matrix = &matrices.stiffness;
  } else if (selector == "AMOR") {
    reader.model.damping_given = true;
    matrix = &matrices.damping;
  } else {
    return false;
  }
  read_matrix(input_unit, matrix->slice(0, count_of(rows) * count_of(columns)), rows, columns);
  return true;
}

// STAT CHAR i and DYNA CHAR i: the generalised loads of the current load's
// structure item i on the modes, the item's column of the table.
void read_item_loads(KeywordReader &reader, std::string_view keyword, GrowingTable<double> &table,
                     Int mode_count) {
  const Load &load = current_load(reader, keyword);
  const Int p = item_number(reader, load.structure_items.first, strict_next(reader));
  const std::size_t column = count_of(mode_count);
  read_matrix(input_unit, table.slice(count_of(p - 1) * column, column), mode_count, 1);
}

} // namespace

namespace {

// The modes parsed side by side in one round at most, and about the bytes
// of their lines: a round of a single mode (5000 lines, 210 KB in the
// largest model) is too small for many threads, who then spend more time
// meeting than parsing.
constexpr std::size_t most_modes_a_round = 64;
constexpr std::size_t bytes_a_round = std::size_t{2} << 20;

// A heading that the keyword loop would take as it took the one before:
// "MODE", a word of the same kind, a word, the number `number` and nothing
// after, on a line of no more than 80 characters that is no comment.
bool plain_mode_heading(std::string_view text, std::string_view kind, Int number) {
  if (text.empty() || text.size() > Line::size() || text.front() == '*' ||
      text.find("/*") != std::string_view::npos) {
    return false;
  }
  Line line(text);
  Word word;
  take_word(word.span(), line.span());
  if (first_four(word) != "MODE") {
    return false;
  }
  take_word(word.span(), line.span());
  if (first_four(word) != kind) {
    return false;
  }
  take_word(word.span(), line.span());
  take_word(word.span(), line.span());
  const std::optional<std::int64_t> value = convert_integer(word.view());
  return value && *value == number && line.blank();
}

// The next heading of a run, checked before: taken as the keyword loop takes it.
void take_mode_heading(KeywordReader &reader) {
  take_significant_line(reader);
  next_word(reader);
  show_keyword("MODE");
  for (int word = 0; word < 3; ++word) {
    next_word(reader);
  }
}

// The mode `first`, whose heading has just been taken, and those after it
// that follow with headings of the same kind and the next numbers, as far as
// the lines held in memory go: their lines are parsed by the threads in one
// round, and what they leave (a line that fails, the end of the held lines)
// is read one mode at a time, its heading taken and shown as the keyword
// loop does, so that the values, the trace and any diagnostic are those of
// the modes read one by one. Returns false, having read nothing, when no
// mode follows in this way.
bool read_mode_run(KeywordReader &reader, GrowingTable<double> &modes, std::string_view kind,
                   Int first, Int announced, SourcePosition where) {
  const std::size_t nodes = count_of(reader.model.node_count);
  if (nodes == 0 || thread_count() < 2 || !reader.line.blank()) {
    return false;
  }
  const std::size_t stride = nodes + 1; // a mode's lines and the next heading
  std::vector<ssi::detail::LineSource::LineMark> marks;
  std::size_t held = 0;
  const std::string_view text = ssi::detail::input_of(input_unit)
                                    .hold_lines(most_modes_a_round * stride, bytes_a_round, held,
                                                marks);
  std::size_t count = 1;
  while (count < most_modes_a_round && (count + 1) * stride - 1 <= held &&
         first + static_cast<Int>(count) <= mode_capacity &&
         plain_mode_heading(ssi::detail::held_line(text, marks, count * stride - 1), kind,
                            first + static_cast<Int>(count))) {
    ++count;
  }
  if (count < 2) {
    return false;
  }
  const std::size_t values_each = 3 * nodes;
  const std::span<double> values =
      modes.slice(values_each * count_of(first - 1), values_each * count);
  modes.make_resident_ahead(values_each * (count_of(first - 1) + count),
                            values_each * count_of(announced));
  const std::size_t first_heading_line = reader.line_number;
  const std::size_t lines_read =
      read_real_blocks_in_shared_rounds(input_unit, values, 3, nodes, count);
  // The headings read in the round, then the rest of the run.
  const std::size_t mode = lines_read / stride;
  const std::size_t row = lines_read % stride;
  for (std::size_t k = 1; k <= mode; ++k) {
    show_keyword("MODE");
  }
  reader.line_number = first_heading_line + mode * stride;
  if (row < nodes) {
    read_reals_by_line(input_unit, values.subspan(values_each * mode + 3 * row, values_each - 3 * row),
                       3, where);
  }
  for (std::size_t k = mode + 1; k < count; ++k) {
    take_mode_heading(reader);
    read_reals_by_line(input_unit, values.subspan(values_each * k, values_each), 3, where);
  }
  blank_line(reader); // the rest of the last heading: nothing, as checked
  return true;
}

} // namespace

void read_mode_values(KeywordReader &reader) {
  // A malformed value names this place, whether its mode is read alone or
  // with the modes after it.
  const SourcePosition where = SourcePosition::current();
  Model &model = reader.model;
  const FixedString<4> kind(first_four(next_word(reader)));
  next_word(reader);
  const Int m = strict_next(reader);
  GrowingTable<double> *modes = nullptr;
  Int announced = 0; // the modes of the kind, as the file counts them
  if (kind == "STAT") {
    announced = model.static_mode_count;
    model.static_modes_given = true;
    modes = &model.static_modes;
  } else if (kind == "DYNA") {
    announced = model.dynamic_mode_count;
    model.dynamic_modes_given = true;
    modes = &model.dynamic_modes;
  } else {
    return;
  }
  if (m < 1 || m > mode_capacity) {
    refuse_current_line(reader,
                        expected_found("numero de mode de 1 a 3000 attendu", reader.word.view()),
                        framed_stop("numero de mode hors de 1 a 3000 , nchmx"));
  }
  if (read_mode_run(reader, *modes, kind.view(), m, announced, where)) {
    return;
  }
  // One line per node: its three components.
  const std::size_t nodes = count_of(model.node_count);
  const std::span<double> mode = modes->slice(3 * nodes * count_of(m - 1), 3 * nodes);
  modes->make_resident_ahead(3 * nodes * count_of(m), 3 * nodes * count_of(announced));
  read_reals_by_line(input_unit, mode, 3, where);
}

void read_dynamic_block(KeywordReader &reader) {
  Model &model = reader.model;
  const Word &w = next_word(reader);
  const FixedString<4> selector(first_four(w));
  const std::size_t nd = count_of(model.dynamic_mode_count);
  if (selector == "MASS") {
    model.reduced_model_given = true;
    read_reals(input_unit, model.modal_mass.slice(0, nd));
  } else if (selector == "RIGI") {
    read_reals(input_unit, model.modal_stiffness.slice(0, nd));
  } else if (selector == "FREQ") {
    read_reals(input_unit, model.modal_frequency.slice(0, nd));
  } else if (selector == "AMOR") {
    read_reals(input_unit, model.modal_damping.slice(0, nd));
  } else if (selector == "CHAR") {
    model.generalised_loads_given = true;
    read_item_loads(reader, "DYNA CHAR", model.dynamic_loads, model.dynamic_mode_count);
  } else {
    model.dynamic_mode_count = strict_integer(w.view(), input_unit);
    blank_line(reader);
    check_mode_counts(reader);
  }
}

void read_static_block(KeywordReader &reader) {
  Model &model = reader.model;
  const Word &w = next_word(reader);
  const FixedString<4> selector(first_four(w));
  const Int ns = model.static_mode_count;
  const Matrices matrices{model.static_mass, model.static_stiffness, model.static_damping};
  if (read_reduced_matrix(reader, selector.view(), matrices, ns, ns)) {
    return;
  }
  if (selector == "CHAR") {
    read_item_loads(reader, "STAT CHAR", model.static_loads, ns);
    return;
  }
  model.static_mode_count = strict_integer(w.view(), input_unit);
  blank_line(reader);
  check_mode_counts(reader);
}

void read_coupling_block(KeywordReader &reader) {
  Model &model = reader.model;
  const Word &w = next_word(reader);
  const FixedString<4> selector(first_four(w));
  const Matrices matrices{model.coupling_mass, model.coupling_stiffness, model.coupling_damping};
  if (read_reduced_matrix(reader, selector.view(), matrices, model.static_mode_count,
                          model.dynamic_mode_count)) {
    return;
  }
  model.dynamic_mode_count = strict_integer(w.view(), input_unit);
  model.static_mode_count = strict_next(reader);
  blank_line(reader);
  check_mode_counts(reader);
}

// TEMP and three labelled numbers, start t0, duration t1 and step dt: a
// load given in time, its duration a whole number of steps (the count taken
// with a tenth of a step to spare), and the axis of its spectrum: N / 2 + 1
// frequencies at the step 1 / T.
void open_time_load(KeywordReader &reader) {
  const auto [t0, t1, dt] = labelled_values(reader);
  Model &model = reader.model;
  open_load(reader, "TEMP");
  Load &load = model.loads[model.load_count];
  load.time.start = t0;
  load.time.step = dt;
  load.time.step_count = truncate_toward_zero(t1 / dt + 0.1);
  load.time.duration = static_cast<double>(load.time.step_count) * dt;
  load.time.spectrum_count = load.time.step_count / 2 + 1;
  // A load of no duration has no spectrum (the transform refuses fewer than
  // two steps); a division by its zero duration would only show in the note
  // of floating-point exceptions at the end of the run.
  if (load.time.duration != 0.0) {
    load.time.spectrum_step = 1.0 / load.time.duration;
  }
  load.is_time = true;
  load.is_freq = false;
}

// FREQ and three labelled numbers, lowest f0, highest f1 and step df: a
// load given in frequency, its highest frequency the last one of the grid of
// df within f1 (with a tenth of a step to spare).
void open_frequency_load(KeywordReader &reader) {
  const auto [f0, f1, df] = labelled_values(reader);
  Model &model = reader.model;
  open_load(reader, "FREQ");
  Load &load = model.loads[model.load_count];
  load.frequency.minimum = f0;
  load.frequency.step = df;
  load.frequency.count = truncate_toward_zero(f1 / df + 1.1);
  load.frequency.maximum = static_cast<double>(load.frequency.count - 1) * df;
  load.is_freq = true;
  load.is_time = false;
}

void read_structure_items(KeywordReader &reader) {
  Model &model = reader.model;
  Load &load = current_load(reader, "CHAR");
  const Word &word = next_word(reader);
  const Int count = model.answers.impedance_mode ? 0 : strict_integer(word.view(), input_unit);
  load.structure_items.count = count;
  load.structure_count_at = current_line(reader);
  blank_line(reader);
  add_items(reader, model.structure_items, count);
  if (count > 0) {
    load.kind = LoadKind::structure_items_only;
  }
  set_types(reader, model.structure_items, load.structure_items, SignalType::displacement);
}

// SOLS (seismic soil points) or SOUS (soil source points): the two cannot
// be mixed in one run.
void read_soil_points(KeywordReader &reader, bool seismic) {
  Model &model = reader.model;
  const std::string_view keyword = seismic ? "SOLS" : "SOUS";
  Load &load = current_load(reader, keyword);
  const Int n = strict_next(reader);
  load.soil_points.count = n;
  load.soil_count_at = current_line(reader);
  blank_line(reader);
  if (n > 0) {
    add_items(reader, model.soil_points, n);
    write_list(unit_stdout, seismic ? "ok1" : "ok2", model.seismic_load_present,
               model.soil_source_present, keyword);
    if (seismic ? model.soil_source_present : model.seismic_load_present) {
      refuse_current_line(reader,
                          expected_found(seismic ? "pas de SOLS apres SOUS attendu"
                                                 : "pas de SOUS apres SOLS attendu",
                                         keyword),
                          framed_stop("chargement sol incompatible avec précédents"));
    }
    if (seismic) {
      load.kind = LoadKind::seismic;
      model.seismic_load_present = true;
      load.direction = {0.0, 0.0, 1.0};
    } else {
      load.kind = LoadKind::soil_sources;
      model.soil_source_present = true;
    }
  }
  set_types(reader, model.soil_points, load.soil_points,
            seismic ? SignalType::acceleration : SignalType::displacement);
}

void read_fluid_points(KeywordReader &reader) {
  Model &model = reader.model;
  Load &load = current_load(reader, "SOUF");
  const Int n = strict_next(reader);
  load.fluid_points.count = n;
  load.fluid_count_at = current_line(reader);
  blank_line(reader);
  add_items(reader, model.fluid_points, n);
  if (n > 0) {
    load.kind = LoadKind::fluid_sources;
  }
  set_types(reader, model.fluid_points, load.fluid_points, SignalType::displacement);
}

void read_signal_type(KeywordReader &reader) {
  Model &model = reader.model;
  const Load &load = current_load(reader, "TYPE");
  const FixedString<4> family(first_four(next_word(reader)));
  const Int n = strict_next(reader);
  const FixedString<4> type_word(first_four(next_word(reader)));
  SignalType type = SignalType::none;
  if (type_word == "DEPL" || type_word == "FORC") {
    type = SignalType::displacement;
  } else if (type_word == "VITE") {
    type = SignalType::velocity;
  } else if (type_word == "ACCE") {
    type = SignalType::acceleration;
  } else {
    refuse_current_line(reader,
                        expected_found("DEPL, FORC, VITE ou ACCE attendu", reader.word.view()),
                        listed_stop("erreur TYPE"));
  }
  if (family == "CHAR") {
    model.structure_items.items[item_number(reader, load.structure_items.first, n)].type = type;
  } else if (family == "SOLS" || family == "SOUS") {
    model.soil_points.items[item_number(reader, load.soil_points.first, n)].type = type;
  } else if (family == "SOUF") {
    model.fluid_points.items[item_number(reader, load.fluid_points.first, n)].type = type;
  } else {
    refuse_current_line(reader, expected_found("CHAR, SOLS, SOUS ou SOUF attendu", family.view()),
                        listed_stop("erreur TYPE"));
  }
  blank_line(reader);
}

void read_direction(KeywordReader &reader) {
  Model &model = reader.model;
  Load &load = current_load(reader, "DIRE");
  const FixedString<4> family(first_four(next_word(reader)));
  const Int n = strict_next(reader);
  blank_line(reader);
  if (family == "SOLS") {
    Item &point = model.soil_points.items[item_number(reader, load.soil_points.first, n)];
    read_reals(input_unit, point.direction);
    load.kind = LoadKind::seismic;
    scale_to_unit_length(point.direction);
  } else if (family == "SOUS") {
    Item &point = model.soil_points.items[item_number(reader, load.soil_points.first, n)];
    read_reals(input_unit, point.position);
    read_reals(input_unit, point.direction);
    load.kind = LoadKind::soil_sources;
    scale_to_unit_length(point.direction);
  } else if (family == "SOUF") {
    Item &point = model.fluid_points.items[item_number(reader, load.fluid_points.first, n)];
    read_reals(input_unit, point.position);
    load.kind = LoadKind::fluid_sources;
  } else if (family == "ONDE") {
    model.inclined_waves = true;
    read_list(UnitAt(input_unit), std::span<double>(load.direction));
    scale_to_unit_length(load.direction);
  } else {
    refuse_current_line(reader, expected_found("SOLS, SOUS, SOUF ou ONDE attendu", family.view()),
                        framed_stop("erreur DIRECTION"));
  }
}

void read_signal_function(KeywordReader &reader) {
  Model &model = reader.model;
  const Load &load = current_load(reader, "FONC");
  const FixedString<4> family(first_four(next_word(reader)));
  const Int n = strict_next(reader);
  ItemFamily *items = nullptr;
  Int first = 0;
  if (family == "CHAR") {
    items = &model.structure_items;
    first = load.structure_items.first;
  } else if (family == "SOLS" || family == "SOUS") {
    items = &model.soil_points;
    first = load.soil_points.first;
  } else if (family == "SOUF") {
    items = &model.fluid_points;
    first = load.fluid_points.first;
  }
  if (items != nullptr) {
    const Int m = strict_next(reader);
    const Int p = item_number(reader, first, n);
    items->items[p].sample_count = m;
    if (m > sample_capacity) {
      refuse_current_line(reader,
                          expected_found("au plus 5000 echantillons attendus", reader.word.view()),
                          framed_stop("taille memoire insuffisante , nbtimx"));
    }
    read_matrix(input_unit, items->signal_to_fill(p, 2 * count_of(m)), 2, m);
  }
  blank_line(reader);
  model.load_functions_given = true;
}

} // namespace ssi::generator::detail
