/*
 * Runs the generator from start to end: questions on standard input give the file names, the
 * output names are derived from them, the input files fill one GeneratorState, and the writers
 * turn it into files. The steps share nothing but that state, so their order matters: names need
 * the answers, reading needs the exchange file's name, and the flags are adjusted between reading
 * and writing. In write_solver_files a flag decides whether each kind of solver file is written,
 * one file being closed before the next is opened. The hand-over file comes last, whatever the
 * flags say.
 */
#include "gtmurve_run.h"

#include <sys/stat.h>

#include <memory>
#include <string>

#include "cnstop.h"
#include "free_format.h"
#include "keyword_loop.h"
#include "record_io.h"
#include "truncation.h"
#include "units.h"
#include "writers.h"

namespace ssi::generator {

namespace {

// One fixed unit per kind of output file, all different from input_unit (10). load_file_unit
// serves one load after another, so each load's file must be closed before the next is opened.
constexpr int mesh_unit = 11;
constexpr int field_unit = 12;
constexpr int reduced_model_unit = 13;
constexpr int signal_unit = 15;
constexpr int handover_unit = 16;
constexpr int load_file_unit = 17;
constexpr int command_unit = 18;
constexpr int freq_unit = 20;

// The answer is read as one line of text, not as a free-format word, so blanks and slashes typed
// in a path stay in it. The layout is static and is therefore built once for each answer length N.
template <std::size_t N> void ask(std::string_view prompt, FixedString<N> &answer) {
  static const Layout whole_line{"(a)"};
  write_list(unit_stdout, prompt);
  read(unit_stdin, whole_line, answer.span());
}

// A name up to the character before its first blank; a value with no blank
// counts as empty.
std::string_view significant(std::string_view name) {
  const std::size_t blank = name.find(' ');
  return blank == std::string_view::npos ? std::string_view() : name.substr(0, blank);
}

// A derived name, refused when it does not fit its 70 characters (a
// template also needs the blank after it, by which its digits are found).
void set_name(Name &member, const std::string &name, bool is_template) {
  const std::size_t room = is_template ? Name::size() - 1 : Name::size();
  // A name of exactly 70 characters passes as a plain name but is refused as a template, whose
  // limit is 69.
  if (name.size() > room) {
    cnstop("nom de fichier derive trop long (plus de 70 caracteres) : " + name);
  }
  member = name;
}

// The view is as long as the table is at the moment of the call, so the ensure calls in
// write_solver_files have to come before it.
template <class T> std::span<const T> whole(const GrowingTable<T> &table) { return table.span(); }

} // namespace

// The answers are taken by position: six lines in a normal run, eight for impedances. A prepared
// answer file must keep this order, as nothing here checks which question a line answers.
void run_dialogue(GeneratorState &state) {
  ask("fichier entree murve", state.exchange_file);
  ask("nom generique des fichiers VELK", state.generic_name);
  ask(" base de stockage ", state.storage_dir);
  ask("nom du fichier options de VELK", state.options_file);
  Line answer;
  ask("est-ce un calcul des impedances ? (o/n)", answer);
  // Only a lower-case 'o' in the first column means yes: "oui" counts, while "O" or " o" selects
  // the normal run.
  state.impedance_mode = answer[0] == 'o';
  if (state.impedance_mode) {
    static const Layout whole_line{"(a)"};
    // These two names are read without a prompt, and before the soil file is asked for. An
    // impedance run has a single sub-domain and takes index 0 as its structure, which later
    // selects the group list given to wrchp.
    read(unit_stdin, whole_line, state.impedance_result_file.span());
    read(unit_stdin, whole_line, state.force_result_file.span());
    state.structure_subdomain = 0;
    state.subdomain_count = 1;
  } else {
    state.structure_subdomain = 1;
  }
  ask("nom du fichier de donnees du sol", state.soil_file);
}

void derive_names(GeneratorState &state) {
  // Both answers are cut at their first blank before they are joined, otherwise the padding of the
  // directory would end up in the middle of the path. "calc" and "pont" give "calc/pont.in",
  // "calc/pont.mvol" and so on.
  const std::string d(significant(state.storage_dir.view()));
  const std::string g(significant(state.generic_name.view()));
  const std::string base = d + "/" + g;
  set_name(state.command_file, base + ".in", false);
  set_name(state.mesh_file, base + ".mvol", false);
  set_name(state.field_file, base + ".chp", false);
  set_name(state.reduced_model_file, base + ".ext", false);
  // The "00" in both templates holds the place of a two-digit number. For the load files
  // write_solver_files finds it by counting back from the end of the name, so a suffix of another
  // length would move the digits.
  set_name(state.load_file_template, base + ".00.cext", true);
  set_name(state.signal_template, base + ".00.sign", true);
  // The hand-over and frequency files are named from the generic name alone, without the storage
  // directory, so a plain generic name puts them in the working directory.
  set_name(state.handover_file, g + ".hovr", false);
  set_name(state.freq_file, g + ".freq", false);
}

void read_input(GeneratorState &state) {
  // A missing exchange file is an error, not an empty model.
  const std::string exchange(trim_right(state.exchange_file.view()));
  struct stat info {};
  // The name is trimmed first because stat takes the text up to its terminator, and padding blanks
  // would count as part of the file name.
  if (::stat(exchange.c_str(), &info) != 0) {
    cnstop("fichier entree murve introuvable : " + exchange);
  }
  // The unit stays open on return from open_unit and is handed on to read_keyword_files, which
  // starts reading at the first line; nothing here closes it.
  open_unit(input_unit, exchange, OpenFor::reading);
  read_keyword_files(state);
}

// Must run after reading, since it overrides flags that the input has set. In impedance mode it
// drops the reduced model, the generalised loads and the load functions even when the exchange
// file gives them, so their files are not written.
void adjust_after_reading(GeneratorState &state) {
  if (state.impedance_mode) {
    state.reduced_model_given = false;
    state.generalised_loads_given = false;
    state.load_functions_given = false;
  }
  // Copied after the impedance override above; taken earlier, it would still ask for signal files
  // in an impedance run.
  state.load_postprocessing = state.load_functions_given;
  // Control points switch field synthesis on by themselves; a request already made in the input is
  // kept.
  state.field_synthesis = state.field_synthesis || state.control_points_present;
}

void write_frequency_file(const GeneratorState &state) {
  static const Layout range{"('FREQUENCE DE ',F12.5,' A ',F12.5,' PAS ',F12.5)"};
  // The count stands on the first line and the values follow, six to a line. The inner parentheses
  // make only the value part repeat, so 14 frequencies give lines of 6, 6 and 2 under one heading.
  static const Layout list{"('FREQUENCE ',I8,/,(6f12.5))"};
  open_unit(freq_unit, state.freq_file.view(), OpenFor::writing);
  // A listed set of frequencies takes precedence: the range is written only when the list is
  // empty.
  if (state.freq_list_count == 0) {
    write(freq_unit, range, state.freq_min, state.freq_max, state.freq_step);
  } else {
    const auto count = static_cast<std::size_t>(std::max<Int>(state.freq_list_count, 0));
    write(freq_unit, list, state.freq_list_count, state.freq_list.span().first(count));
  }
  close_unit(freq_unit);
}

void write_solver_files(GeneratorState &state) {
  if (state.command_file_wanted) {
    open_unit(command_unit, state.command_file.view(), OpenFor::writing);
    // modal_dof_count goes to wrcmd here and to wrhand at the end, so this step must stay ahead of
    // the hand-over. When no command file is wanted, the hand-over gets the value already in the
    // state.
    wrcmd(command_unit, state, state.modal_dof_count);
    close_unit(command_unit);
  }

  const std::size_t nodes = static_cast<std::size_t>(std::max<Int>(state.node_count, 0));
  const std::size_t elements = static_cast<std::size_t>(state.element_count);
  const std::size_t ns = static_cast<std::size_t>(state.static_mode_count);
  const std::size_t nd = static_cast<std::size_t>(state.dynamic_mode_count);
  // Every table is addressable to the extent its writer reads; what the
  // input did not fill reads as zero without becoming resident.
  state.node_coords.ensure(3 * nodes);
  state.element_nodes.ensure(node_slots * elements);
  state.element_group.ensure(elements);
  state.static_modes.ensure(3 * nodes * ns);
  state.dynamic_modes.ensure(3 * nodes * nd);
  for (GrowingTable<double> *square :
       {&state.static_mass, &state.static_stiffness, &state.static_damping}) {
    square->ensure(ns * ns);
  }
  for (GrowingTable<double> *coupling :
       {&state.coupling_mass, &state.coupling_stiffness, &state.coupling_damping}) {
    coupling->ensure(ns * nd);
  }
  for (GrowingTable<double> *modal : {&state.modal_mass, &state.modal_stiffness,
                                      &state.modal_frequency, &state.modal_damping}) {
    modal->ensure(nd);
  }
  // Sized for all 50 item numbers, not for the items present, because a load's columns are
  // addressed by running number: item p starts at (p - 1) * ns here and at (p - 1) * nd in the
  // next table.
  state.static_loads.ensure(ns * nchrmx);
  state.dynamic_loads.ensure(nd * nchrmx);
  for (GrowingTable<double> *signal : {&state.structure_item_signal, &state.soil_point_signal,
                                       &state.fluid_point_signal}) {
    signal->ensure(2 * nbtimx * nchrmx);
  }

  if (state.mesh_present) {
    // Eight node columns are enough only if the 6-node and 8-node counts together cover the whole
    // mesh. With 100 elements, 30 and 70 give 8 columns, while 30 and 69 give 20.
    const Int node_columns =
        state.elem6_count + state.elem8_count >= state.element_count ? 8 : 20;
    open_unit(mesh_unit, state.mesh_file.view(), OpenFor::writing);
    wrmvol(whole(state.node_coords), whole(state.element_nodes), whole(state.element_group),
           state.element_count, state.node_count, mesh_unit, node_columns);
    close_unit(mesh_unit);

    open_unit(field_unit, state.field_file.view(), OpenFor::writing);
    const auto s = static_cast<std::size_t>(state.structure_subdomain);
    const auto group_count = static_cast<std::size_t>(state.subdomain_group_count[s]);
    // Only the filled entries of the fixed 20-entry list are passed on, so the group count must
    // lie between 0 and 20.
    const std::span<const Int> groups =
        std::span<const Int>(state.subdomain_groups[s]).first(group_count);
    write_list(unit_stdout, state.structure_subdomain, groups);
    wrchp(whole(state.static_modes), whole(state.dynamic_modes), state.static_mode_count,
          state.dynamic_mode_count, state.node_count, state.static_modes_given,
          state.dynamic_modes_given, field_unit, state.subdomain_variant,
          state.subdomain_group_count[s], groups, state.element_group_count, state.group_label,
          state.control_points_present);
    close_unit(field_unit);
  }

  if (state.reduced_model_given) {
    open_unit(reduced_model_unit, state.reduced_model_file.view(), OpenFor::writing);
    wrcraig(whole(state.static_mass), whole(state.static_stiffness), whole(state.coupling_mass),
            whole(state.coupling_stiffness), whole(state.modal_mass),
            whole(state.modal_stiffness), whole(state.modal_frequency),
            whole(state.modal_damping), whole(state.static_damping),
            whole(state.coupling_damping), state.static_mode_count, state.dynamic_mode_count,
            state.damping_given, reduced_model_unit);
    close_unit(reduced_model_unit);
  }

  if (state.generalised_loads_given) {
    static const Layout load_number{"(i2.2)"};
    // The two digits stand 7 and 6 places before the template's first blank.
    const std::size_t blank = state.load_file_template.view().find(' ');
    for (Int k = 1; k <= state.load_count; ++k) {
      const auto load = static_cast<std::size_t>(k);
      // A load without structure items gets no file but keeps its number: if only loads 1 and 3
      // have items, the files are numbered 01 and 03.
      if (state.load_structure_count[load] <= 0) {
        continue;
      }
      // The digits are overwritten inside the state's own template, load 7 turning ".00.cext" into
      // ".07.cext". The length does not change, so the blank found before the loop stays valid.
      write_to(state.load_file_template.span().subspan(blank - 7, 2), load_number, k);
      open_unit(load_file_unit, state.load_file_template.view(), OpenFor::writing);
      wrforc(whole(state.dynamic_loads), whole(state.static_loads), state.static_mode_count,
             state.dynamic_mode_count, state.load_first_structure[load],
             state.load_structure_count[load], load_file_unit);
      close_unit(load_file_unit);
    }
  }

  if (state.load_postprocessing) {
    // Declared outside the loop, so one counter runs through the checks and the calls of all loads
    // instead of starting again for each load.
    Int file_counter = 0;
    for (Int k = 1; k <= state.load_count; ++k) {
      const auto load = static_cast<std::size_t>(k);
      // A load that does not fit is refused before any of its files is
      // written.
      check_signal_limits(state.load_step_count[load], state.load_is_time[load],
                          state.load_freq_count[load], file_counter,
                          std::max<Int>(state.load_soil_point_count[load], 0) +
                              std::max<Int>(state.load_structure_count[load], 0) +
                              std::max<Int>(state.load_fluid_point_count[load], 0));
      const auto family = [&](Int first, Int count, const PerItem<Int> &types,
                              const GrowingTable<double> &signals, const PerItem<Int> &samples) {
        wrtabu(signal_unit, state.load_start_time[load], state.load_duration[load],
               state.load_step_count[load], state.load_time_step[load], state.load_is_time[load],
               state.load_freq_min[load], state.load_freq_max[load], state.load_freq_count[load],
               state.load_freq_step[load], state.load_is_freq[load], first, count, types,
               state.signal_template.view(), signals.span(), samples, nbtimx, file_counter);
      };
      // The three families go through the same call in a fixed order, soil, structure, fluid, all
      // sharing file_counter. Each passes its own first item number and its own tables, since
      // running numbers start afresh in each family.
      family(state.load_first_soil_point[load], state.load_soil_point_count[load],
             state.soil_point_type, state.soil_point_signal, state.soil_point_samples);
      family(state.load_first_structure[load], state.load_structure_count[load],
             state.structure_item_type, state.structure_item_signal,
             state.structure_item_samples);
      family(state.load_first_fluid_point[load], state.load_fluid_point_count[load],
             state.fluid_point_type, state.fluid_point_signal, state.fluid_point_samples);
    }
  }

  // A zero or negative step gives no induced-force frequencies.
  state.force_frequency_count =
      state.freq_step > 0.0 ? truncate_toward_zero(state.freq_max / state.freq_step + 1.0) : 0;
  // Opened last because it passes on values settled above, among them the frequency count just
  // computed: freq_max 10 and freq_step 3 give 4.33, cut to 4.
  open_unit(handover_unit, state.handover_file.view(), OpenFor::writing);
  wrhand(handover_unit, state.generic_name.view(), state.static_mode_count,
         state.dynamic_mode_count, state.load_structure_count, state.load_soil_point_count,
         state.load_fluid_point_count, state.load_step_count, state.point_direction,
         state.load_is_freq, state.load_freq_count, state.load_count,
         state.control_element_count, state.inclined_waves, state.load_kind,
         state.modal_dof_count, state.force_result_file.view(), state.force_frequency_count,
         state.load_postprocessing);
  close_unit(handover_unit);
}

void run_gtmurve() {
  // The state is large only in address space; it lives on the heap.
  auto state = std::make_unique<GeneratorState>();
  run_dialogue(*state);
  derive_names(*state);
  read_input(*state);
  adjust_after_reading(*state);
  write_frequency_file(*state);
  write_solver_files(*state);
}

} // namespace ssi::generator
