// The reduced model of the structure and the loads of the exchange file.
// Every number here is converted strictly: a malformed word ends the run.
#include <cmath>

#include "cnstop.h"
#include "free_format.h"
#include "keyword_handlers.h"
#include "keyword_loop.h"
#include "truncation.h"
#include "units.h"

namespace ssi::generator::detail {

namespace {

// A sample is a pair of doubles, hence the factor 2. Item p's signal starts at (p - 1) times this,
// however few samples the items before it have.
constexpr std::size_t signal_stride = 2 * nbtimx; // doubles per item signal

Int strict_next(KeywordReader &reader) { return strict_int(next_word(reader).view()); }
double strict_next_real(KeywordReader &reader) { return strict_real(next_word(reader).view()); }

// A negative count becomes 0, so the cast cannot wrap to a huge size and the slice made from it is
// empty.
std::size_t size_of(Int n) { return static_cast<std::size_t>(std::max<Int>(n, 0)); }

// The current load, k = load_count; an item keyword needs one.
std::size_t current_load(const KeywordReader &reader, std::string_view keyword) {
  // Loads are numbered from 1, so a count of 0 means that open_load has not run yet and there is
  // no load to attach an item to.
  if (reader.state.load_count == 0) {
    std::string message = "mot cle ";
    message.append(keyword);
    message += " avant tout chargement TEMP ou FREQ";
    cnstop(message);
  }
  return static_cast<std::size_t>(reader.state.load_count);
}

// The running number first + n - 1 of an item, inside its family's table.
// The numbers come from the file as any 64-bit integers: a sum beyond that
// range is outside the table as well.
std::size_t item_number(Int first, Int n) {
  Int p = 0;
  // Each step is tested before the next uses its result: n - 1, then the sum, then the table's
  // bounds. With first = 4, n = 2 gives item 5.
  if (__builtin_sub_overflow(n, 1, &p) || __builtin_add_overflow(first, p, &p) || p < 1 ||
      p > nchrmx) {
    cnstop("numero d item de chargement hors de 1 a 50 , nchrmx");
  }
  return static_cast<std::size_t>(p);
}

void check_mode_counts(const GeneratorState &state) {
  // Two counts whose sum leaves the integer range have the same sign: too
  // many modes when positive, negative counts otherwise.
  Int total = 0;
  const bool beyond_range =
      __builtin_add_overflow(state.static_mode_count, state.dynamic_mode_count, &total);
  // The capacity holds for both kinds together: 2000 static and 1500 dynamic modes are refused at
  // 3000, though either count would fit alone.
  if (beyond_range ? state.static_mode_count > 0 : total > nchmx) {
    message_stop("taille memoire insuffisante , nchmx");
  }
  // Tested one by one, because the sum can hide a negative count: 3100 and -200 add up to 2900 and
  // pass the test above.
  if (state.static_mode_count < 0 || state.dynamic_mode_count < 0) {
    cnstop("nombre de modes negatif");
  }
}

// Adds a family's count to its running total, within nchrmx. A total that
// would leave the integer range (counts far beyond the capacity, or far
// below zero) is refused in the same way.
void add_to_total(Int &total, Int count) {
  // The sum is formed apart, so that the running total changes only once the new value has been
  // accepted.
  Int sum = 0;
  if (__builtin_add_overflow(total, count, &sum) || sum > nchrmx) {
    message_stop("taille memoire insuffisante , nchrmx");
  }
  total = sum;
}

// Divides by the Euclidean length, in place: (3, 0, 4) becomes (0.6, 0, 0.8). A null vector has no
// direction and would divide zero by zero, so it is refused first.
void scale_to_unit_length(Vector3 &v) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length == 0.0) {
    cnstop("direction de longueur nulle");
  }
  for (double &component : v) {
    component /= length;
  }
}

// Starts the next load where the families stand now: with 3 structure items already counted, its
// first one is number 4. The counts of a load must therefore be added to the totals before the
// next load is opened, or the two would share item numbers.
void open_load(GeneratorState &state) {
  if (state.load_count + 1 > nbevmx) {
    message_stop("taille memoire insuffisante , nbevmx");
  }
  const auto k = static_cast<std::size_t>(state.load_count + 1);
  state.load_first_structure[k] = state.structure_load_total + 1;
  state.load_first_soil_point[k] = state.soil_point_total + 1;
  state.load_first_fluid_point[k] = state.fluid_point_total + 1;
  state.load_count = static_cast<Int>(k);
}

// Gives items first to first + count - 1 of a family the type code.
void set_types(PerItem<Int> &types, Int first, Int count, Int code) {
  // A count of zero or less sets nothing; item_number refuses a number outside the table before
  // anything is stored there.
  for (Int n = 1; n <= count; ++n) {
    types[item_number(first, n)] = code;
  }
}

} // namespace

// Stores the shape of one mode, three values per node. The node count must be known by then, since
// it fixes both where the mode starts and how many vectors are read.
void read_mode(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  const FixedString<4> kind(first_four(next_word(reader)));
  next_word(reader);
  const Int m = strict_next(reader);
  GrowingTable<double> *modes = nullptr;
  if (kind == "STAT") {
    state.static_modes_given = true;
    modes = &state.static_modes;
  } else if (kind == "DYNA") {
    state.dynamic_modes_given = true;
    modes = &state.dynamic_modes;
  } else {
    // Another kind stores nothing, and no node values are read for it.
    return;
  }
  // Must precede the offset below, where m - 1 is cast to an unsigned type and a number under 1
  // would wrap.
  if (m < 1 || m > nchmx) {
    cnstop("numero de mode hors de 1 a 3000 , nchmx");
  }
  const std::size_t nodes = size_of(state.node_count);
  // With 100 nodes, mode 3 starts at 3 * 100 * 2 = 600 and takes 300 doubles. The slice makes them
  // addressable, so modes may come in any order.
  const std::size_t first = 3 * nodes * static_cast<std::size_t>(m - 1);
  std::span<double> mode = modes->slice(first, 3 * nodes);
  for (std::size_t i = 0; i < nodes; ++i) {
    rdvec(input_unit, mode.subspan(3 * i, 3));
  }
}

// The first word either selects a set of values or, when it matches no selector, is itself the
// number of dynamic modes. That count has to be read before the values, because it sizes each
// slice below.
void read_dyna(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  const Word &w = next_word(reader);
  const FixedString<4> selector(first_four(w));
  const std::size_t nd = size_of(state.dynamic_mode_count);
  if (selector == "MASS") {
    state.reduced_model_given = true;
    rdvec(input_unit, state.modal_mass.slice(0, nd));
  } else if (selector == "RIGI") {
    rdvec(input_unit, state.modal_stiffness.slice(0, nd));
  } else if (selector == "FREQ") {
    rdvec(input_unit, state.modal_frequency.slice(0, nd));
  } else if (selector == "AMOR") {
    rdvec(input_unit, state.modal_damping.slice(0, nd));
  } else if (selector == "CHAR") {
    state.generalised_loads_given = true;
    const std::size_t k = current_load(reader, "DYNA CHAR");
    const Int i = strict_next(reader);
    const std::size_t p = item_number(state.load_first_structure[k], i);
    // One column per item, numbered over all loads: with 40 dynamic modes, item 3 fills elements
    // 80 to 119.
    rdmat(input_unit, state.dynamic_loads.slice((p - 1) * nd, nd), state.dynamic_mode_count, 1);
  } else {
    // A word that is neither a selector nor an integer is stopped by the strict conversion.
    state.dynamic_mode_count = strict_int(w.view());
    blank_line(reader);
    check_mode_counts(state);
  }
}

// Works as read_dyna does, for the static modes: a selector word brings values, another word is
// the count, which must come first. The matrices are full squares, so 6 modes take 36 values each.
void read_stat(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  const Word &w = next_word(reader);
  const FixedString<4> selector(first_four(w));
  const Int ns = state.static_mode_count;
  const std::size_t square = size_of(ns) * size_of(ns);
  if (selector == "MASS") {
    rdmat(input_unit, state.static_mass.slice(0, square), ns, ns);
  } else if (selector == "RIGI") {
    rdmat(input_unit, state.static_stiffness.slice(0, square), ns, ns);
  } else if (selector == "AMOR") {
    state.damping_given = true;
    rdmat(input_unit, state.static_damping.slice(0, square), ns, ns);
  } else if (selector == "CHAR") {
    const std::size_t k = current_load(reader, "STAT CHAR");
    const Int i = strict_next(reader);
    const std::size_t p = item_number(state.load_first_structure[k], i);
    // The item number runs over all loads, so columns of different loads do not overlap.
    rdmat(input_unit, state.static_loads.slice((p - 1) * size_of(ns), size_of(ns)), ns, 1);
  } else {
    state.static_mode_count = strict_int(w.view());
    blank_line(reader);
    check_mode_counts(state);
  }
}

// Reads the static by dynamic coupling matrices, or both mode counts at once when the first word
// is no selector. Both counts must be set before a matrix is read.
void read_coup(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  const Word &w = next_word(reader);
  const FixedString<4> selector(first_four(w));
  const Int ns = state.static_mode_count;
  const Int nd = state.dynamic_mode_count;
  const std::size_t size = size_of(ns) * size_of(nd);
  if (selector == "MASS") {
    rdmat(input_unit, state.coupling_mass.slice(0, size), ns, nd);
  } else if (selector == "RIGI") {
    rdmat(input_unit, state.coupling_stiffness.slice(0, size), ns, nd);
  } else if (selector == "AMOR") {
    state.damping_given = true;
    rdmat(input_unit, state.coupling_damping.slice(0, size), ns, nd);
  } else {
    // The dynamic count comes first here, the reverse of the matrices' rows and columns: the words
    // 40 and 6 mean 40 dynamic and 6 static modes.
    state.dynamic_mode_count = strict_int(w.view());
    state.static_mode_count = strict_next(reader);
    blank_line(reader);
    check_mode_counts(state);
  }
}

// The words come as label and value in turn, and the labels are skipped without a check. All three
// values are converted before open_load, so a load is opened only with a complete axis.
void open_time_load(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  next_word(reader);
  const double t0 = strict_next_real(reader);
  next_word(reader);
  const double t1 = strict_next_real(reader);
  next_word(reader);
  const double dt = strict_next_real(reader);
  open_load(state);
  const auto k = static_cast<std::size_t>(state.load_count);
  state.load_start_time[k] = t0;
  state.load_duration[k] = t1;
  state.load_time_step[k] = dt;
  // The 0.1 keeps a quotient just under a whole number, such as 99.9999, from losing a step. A
  // duration of 1.05 at step 0.1 gives 10.6, so 10 steps.
  state.load_step_count[k] = truncate_toward_zero(t1 / dt + 0.1);
  // Recomputed from the count, so that duration and steps agree: the 1.05 above becomes 1.0.
  state.load_duration[k] = static_cast<double>(state.load_step_count[k]) * dt;
  state.load_is_time[k] = true;
  state.load_is_freq[k] = false;
}

void open_frequency_load(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  next_word(reader);
  const double f0 = strict_next_real(reader);
  next_word(reader);
  const double f1 = strict_next_real(reader);
  next_word(reader);
  const double df = strict_next_real(reader);
  open_load(state);
  const auto k = static_cast<std::size_t>(state.load_count);
  state.load_freq_min[k] = f0;
  state.load_freq_max[k] = f1;
  state.load_freq_step[k] = df;
  // Counts grid points from zero, both ends included: 1 for the point at zero and 0.1 against
  // rounding. A maximum of 10.2 at step 0.5 gives 21.5, so 21 frequencies, and the maximum becomes
  // 20 * 0.5 = 10. The minimum plays no part.
  state.load_freq_count[k] = truncate_toward_zero(f1 / df + 1.1);
  state.load_freq_max[k] = static_cast<double>(state.load_freq_count[k] - 1) * df;
  state.load_is_freq[k] = true;
  state.load_is_time[k] = false;
}

void read_char(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  const std::size_t k = current_load(reader, "CHAR");
  const Word &word = next_word(reader);
  // In impedance mode the word is taken but not converted, and the load gets no structure items.
  const Int count = state.impedance_mode ? 0 : strict_int(word.view());
  state.load_structure_count[k] = count;
  blank_line(reader);
  add_to_total(state.structure_load_total, count);
  // A count of zero leaves the load's kind as it was, so an empty family does not override one
  // named earlier.
  if (count > 0) {
    state.load_kind[k] = -1;
  }
  // Code 1 is the default for each item. A TYPE line replaces it, and must come after this count
  // or it would be overwritten.
  set_types(state.structure_item_type, state.load_first_structure[k], count, 1);
}

// Serves both soil keywords, which share one table and one running total; the keyword decides the
// load's kind and the default type of its points.
void read_soil_points(KeywordReader &reader, std::string_view keyword) {
  GeneratorState &state = reader.state;
  const bool seismic = keyword == "SOLS";
  const std::size_t k = current_load(reader, keyword);
  const Int n = strict_next(reader);
  state.load_soil_point_count[k] = n;
  blank_line(reader);
  if (n > 0) {
    add_to_total(state.soil_point_total, n);
    // Shows the two flags as earlier loads left them, before this load sets its own.
    write_list(unit_stdout, seismic ? "ok1" : "ok2", state.seismic_load_present,
               state.soil_source_present, keyword);
    // The two kinds of soil load exclude each other over the whole run, not just within a load:
    // SOUS after a SOLS with points is refused, and the reverse, while the same kind may be
    // repeated.
    if (seismic ? state.soil_source_present : state.seismic_load_present) {
      cnstop("chargement sol incompatible avec précédents");
    }
    if (seismic) {
      state.load_kind[k] = 0;
      state.seismic_load_present = true;
      // The default is along the third axis; a later DIRE ONDE for this load replaces it.
      state.load_direction[k] = {0.0, 0.0, 1.0};
    } else {
      state.load_kind[k] = 1;
      state.soil_source_present = true;
    }
  }
  // 3 is the code that read_type gives to ACCE, and 1 the one it gives to DEPL and FORC.
  set_types(state.soil_point_type, state.load_first_soil_point[k], n, seismic ? 3 : 1);
}

void read_souf(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  const std::size_t k = current_load(reader, "SOUF");
  const Int n = strict_next(reader);
  state.load_fluid_point_count[k] = n;
  blank_line(reader);
  add_to_total(state.fluid_point_total, n);
  if (n > 0) {
    // The kind follows the last family given with a positive count, so a fluid count read after a
    // structure count makes it 2.
    state.load_kind[k] = 2;
  }
  set_types(state.fluid_point_type, state.load_first_fluid_point[k], n, 1);
}

// Replaces the default type of one item. Its number n counts within the current load: if the
// load's soil points start at 4, n = 2 changes point 5.
void read_type(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  const std::size_t k = current_load(reader, "TYPE");
  const FixedString<4> family(first_four(next_word(reader)));
  const Int n = strict_next(reader);
  const FixedString<4> type_word(first_four(next_word(reader)));
  Int code = 0;
  // A force shares code 1 with a displacement, so the stored type does not tell them apart.
  if (type_word == "DEPL" || type_word == "FORC") {
    code = 1;
  } else if (type_word == "VITE") {
    code = 2;
  } else if (type_word == "ACCE") {
    code = 3;
  } else {
    message_stop("erreur TYPE");
  }
  if (family == "CHAR") {
    state.structure_item_type[item_number(state.load_first_structure[k], n)] = code;
  } else if (family == "SOLS" || family == "SOUS") {
    state.soil_point_type[item_number(state.load_first_soil_point[k], n)] = code;
  } else if (family == "SOUF") {
    state.fluid_point_type[item_number(state.load_first_fluid_point[k], n)] = code;
  } else {
    message_stop("erreur TYPE");
  }
  blank_line(reader);
}

// Gives a direction, a position or both, according to the family. Directions are scaled to unit
// length after they are read, so the input may give them at any length but zero.
void read_dire(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  const std::size_t k = current_load(reader, "DIRE");
  const FixedString<4> family(first_four(next_word(reader)));
  const Int n = strict_next(reader);
  blank_line(reader);
  if (family == "SOLS") {
    const std::size_t p = item_number(state.load_first_soil_point[k], n);
    rdvec(input_unit, state.point_direction[p]);
    state.load_kind[k] = 0;
    scale_to_unit_length(state.point_direction[p]);
  } else if (family == "SOUS") {
    const std::size_t p = item_number(state.load_first_soil_point[k], n);
    // The position comes first and the direction second; only the direction is scaled.
    rdvec(input_unit, state.soil_point_position[p]);
    rdvec(input_unit, state.point_direction[p]);
    state.load_kind[k] = 1;
    scale_to_unit_length(state.point_direction[p]);
  } else if (family == "SOUF") {
    const std::size_t p = item_number(state.load_first_fluid_point[k], n);
    rdvec(input_unit, state.fluid_point_position[p]);
    // A fluid point takes a position alone, so there is nothing to scale.
    state.load_kind[k] = 2;
  } else if (family == "ONDE") {
    // This direction belongs to the load and not to an item: n must still be present as an
    // integer, but is not used.
    state.inclined_waves = true;
    read_list(UnitAt(input_unit), std::span<double>(state.load_direction[k]));
    scale_to_unit_length(state.load_direction[k]);
  } else {
    cnstop("erreur DIRECTION");
  }
}

void read_function(KeywordReader &reader) {
  GeneratorState &state = reader.state;
  const std::size_t k = current_load(reader, "FONC");
  const FixedString<4> family(first_four(next_word(reader)));
  const Int n = strict_next(reader);
  // The family picks the sample counts, the signal table and the load's first item together, so
  // that one piece of code below stores the function of any family.
  PerItem<Int> *samples = nullptr;
  GrowingTable<double> *signals = nullptr;
  Int first = 0;
  if (family == "CHAR") {
    samples = &state.structure_item_samples;
    signals = &state.structure_item_signal;
    first = state.load_first_structure[k];
  } else if (family == "SOLS" || family == "SOUS") {
    samples = &state.soil_point_samples;
    signals = &state.soil_point_signal;
    first = state.load_first_soil_point[k];
  } else if (family == "SOUF") {
    samples = &state.fluid_point_samples;
    signals = &state.fluid_point_signal;
    first = state.load_first_fluid_point[k];
  }
  // The pointer stays null for an unknown family, and then no sample count or values are read.
  if (samples != nullptr) {
    const Int m = strict_next(reader);
    const std::size_t p = item_number(first, n);
    (*samples)[p] = m;
    // Keeps the 2 * m doubles inside the item's own slot; a longer function would run into the
    // next item's signal.
    if (m > nbtimx) {
      cnstop("taille memoire insuffisante , nbtimx");
    }
    // Two rows by m columns, stored column after column, put each pair side by side. With 5000
    // samples per slot, item 3 starts at 2 * 10000 = 20000.
    rdmat(input_unit, signals->slice((p - 1) * signal_stride, 2 * size_of(m)), 2, m);
  }
  blank_line(reader);
  state.load_functions_given = true;
}

} // namespace ssi::generator::detail
