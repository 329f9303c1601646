#include "run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <memory>
#include <optional>
#include <string>

#include "base/cnstop.h"
#include "base/progress.h"
#include "files/compressed_input.h"
#include "files/dataset_lock.h"
#include "files/paths.h"
#include "files/units.h"
#include "generator/commands/command_file.h"
#include "generator/dataset/dataset_writers.h"
#include "generator/input/keyword_files.h"
#include "generator/model/numbered_names.h"
#include "generator/model/truncation.h"
#include "generator/report/report_page.h"
#include "records/free_format.h"
#include "records/record_io.h"
#include "run/command_line.h"
#include "run/messages.h"
#include "run/standard_output.h"
#include "unit_numbers.h"

namespace ssi::generator {

namespace {

// Outside the template: a literal layout is checked in a function of its own
// (clang 14 leaves the check of one inside a template to run time, and finds
// nothing to run).
const Layout &answer_line_layout() {
  static const Layout layout{"(a)"_layout};
  return layout;
}

template <std::size_t N> void ask(std::string_view prompt, FixedString<N> &answer) {
  write_question(prompt);
  read(unit_stdin, answer_line_layout(), answer.span());
}

// The system's error number when the file of this name cannot be read, else 0.
int unreadable(const std::string &name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0 || ::access(name.c_str(), R_OK) != 0) {
    return errno;
  }
  return S_ISDIR(status.st_mode) ? EISDIR : 0;
}

// A question whose answer names a file the run reads. When a person answers
// at a terminal, a name that gives no readable file is said at once, in the
// form of the located lines, and the question asked again, rather than after
// every other answer; from redirected input the answer is taken as it is.
template <std::size_t N> void ask_for_file(std::string_view prompt, FixedString<N> &answer) {
  const bool person = answers_from_terminal();
  for (;;) {
    ask(prompt, answer);
    if (!person) {
      return;
    }
    const std::string name(trim_right(answer.view()));
    const int error_number = unreadable(name);
    if (error_number == 0) {
      return;
    }
    write_system_reason(name, error_number);
  }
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
  if (name.size() > room) {
    cnstop("nom de fichier derive trop long (plus de 70 caracteres) : " + name);
  }
  member = name;
}

// Every table is made addressable to the extent its writer reads; what the
// input did not fill reads as zero without becoming resident.
void make_tables_addressable(Model &model) {
  const std::size_t nodes = count_of(model.node_count);
  const std::size_t elements = count_of(model.element_count);
  const std::size_t ns = count_of(model.static_mode_count);
  const std::size_t nd = count_of(model.dynamic_mode_count);
  model.node_coords.ensure(3 * nodes);
  model.element_nodes.ensure(count_of(node_slots) * elements);
  model.element_group.ensure(elements);
  model.static_modes.ensure(3 * nodes * ns);
  model.dynamic_modes.ensure(3 * nodes * nd);
  for (GrowingTable<double> *square :
       {&model.static_mass, &model.static_stiffness, &model.static_damping}) {
    square->ensure(ns * ns);
  }
  for (GrowingTable<double> *coupling :
       {&model.coupling_mass, &model.coupling_stiffness, &model.coupling_damping}) {
    coupling->ensure(ns * nd);
  }
  for (GrowingTable<double> *modal :
       {&model.modal_mass, &model.modal_stiffness, &model.modal_frequency, &model.modal_damping}) {
    modal->ensure(nd);
  }
  model.static_loads.ensure(ns * count_of(item_capacity));
  model.dynamic_loads.ensure(nd * count_of(item_capacity));
  for (ItemFamily *family : {&model.structure_items, &model.soil_points, &model.fluid_points}) {
    family->signals.ensure(ItemFamily::signal_stride * count_of(item_capacity));
  }
}

// The command file; returns the count of modal unknowns of the induced
// forces, which the hand-over file carries.
Int write_commands(const Model &model) {
  show_stage("ecriture du fichier de commandes");
  open_unit(command_unit, model.command_file.view(), OpenFor::staged_writing);
  const Int modal_dof_count = write_command_file(command_unit, model);
  close_unit(command_unit);
  return modal_dof_count;
}

// The interface mesh and the mode fields on it.
void write_mesh_files(Model &model) {
  show_stage("ecriture du maillage d'interface");
  open_unit(mesh_unit, model.mesh_file.view(), OpenFor::staged_writing);
  write_interface_mesh(mesh_unit, model);
  close_unit(mesh_unit);

  show_stage("ecriture des champs de modes");
  open_unit(field_unit, model.field_file.view(), OpenFor::staged_writing);
  write_list(unit_stdout, model.structure_subdomain,
             model.subdomains[model.structure_subdomain].groups.listed());
  write_mode_fields_giving_back_tables(field_unit, model);
  close_unit(field_unit);
}

// The reduced model of the structure.
void write_reduced_model_file(const Model &model) {
  show_stage("ecriture du modele reduit");
  open_unit(reduced_model_unit, model.reduced_model_file.view(), OpenFor::staged_writing);
  write_reduced_model(reduced_model_unit, model);
  close_unit(reduced_model_unit);
}

// One file for each load with structure items, numbered by the load.
void write_generalised_load_files(const Model &model) {
  Name load_file = model.load_file_template;
  for (Int k = 1; k <= model.load_count; ++k) {
    const Load &load = model.loads[k];
    if (load.structure_items.count <= 0) {
      continue;
    }
    show_stage("ecriture des chargements generalises", k, model.load_count);
    put_template_number(load_file, k);
    open_unit(load_file_unit, load_file.view(), OpenFor::staged_writing);
    write_generalised_loads(load_file_unit, model, load);
    close_unit(load_file_unit);
  }
}

// The spectra of every item, load by load, soil points first, then
// structure items, then fluid points, numbered on from one load to the next.
void write_spectrum_files(const Model &model, SpectrumObserver *observer) {
  Int file_counter = 0;
  for (Int k = 1; k <= model.load_count; ++k) {
    const Load &load = model.loads[k];
    show_stage("ecriture des spectres", k, model.load_count);
    // A load that does not fit is refused before any of its files is
    // written.
    check_signal_limits(load, file_counter,
                        std::max<Int>(load.soil_points.count, 0) +
                            std::max<Int>(load.structure_items.count, 0) +
                            std::max<Int>(load.fluid_points.count, 0));
    const SpectrumFiles files{signal_unit, model.signal_template.view(), observer};
    const auto write_family = [&](const ItemRange &range, const ItemFamily &family) {
      file_counter = write_signal_spectra(files, load, range, family, file_counter);
    };
    write_family(load.soil_points, model.soil_points);
    write_family(load.structure_items, model.structure_items);
    write_family(load.fluid_points, model.fluid_points);
  }
}

// The hand-over file, with the two counts worked out while writing.
void hand_over(const Model &model, Int modal_dof_count) {
  // A zero or negative step gives no induced-force frequencies.
  const FrequencyAxis &range = model.frequency_range;
  const Int force_frequency_count =
      range.step > 0.0 ? truncate_toward_zero(range.maximum / range.step + 1.0) : 0;
  show_stage("ecriture du fichier de passage");
  open_unit(handover_unit, model.handover_file.view(), OpenFor::staged_writing);
  write_handover_file(handover_unit, model, modal_dof_count, force_frequency_count);
  close_unit(handover_unit);
}

} // namespace

Answers ask_questions() {
  Answers answers;
  ask_for_file("fichier entree murve", answers.exchange_file);
  ask("nom generique des fichiers VELK", answers.generic_name);
  ask(" base de stockage ", answers.storage_dir);
  ask("nom du fichier options de VELK", answers.options_file);
  Line answer;
  ask("est-ce un calcul des impedances ? (o/n)", answer);
  answers.impedance_mode = answer[0] == 'o';
  if (answers.impedance_mode) {
    // From redirected input the two lines come with no question, as they
    // always did; a person at a terminal is told what they are.
    static const Layout whole_line{"(a)"_layout};
    if (answers_from_terminal()) {
      write_question("fichier resultat des impedances");
    }
    read(unit_stdin, whole_line, answers.impedance_result_file.span());
    if (answers_from_terminal()) {
      write_question("fichier resultat des forces");
    }
    read(unit_stdin, whole_line, answers.force_result_file.span());
  }
  ask_for_file("nom du fichier de donnees du sol", answers.soil_file);
  return answers;
}

void take_answers(const Answers &answers, Model &model) {
  // The names that the run's file names and the command file's lines are
  // made of, given as options or in the dialogue.
  refuse_control_characters("le nom generique", significant(answers.generic_name.view()));
  refuse_control_characters("la base de stockage", significant(answers.storage_dir.view()));
  refuse_control_characters("le nom du fichier de sol", up_to_blank(answers.soil_file.view()));
  if (answers.impedance_mode) {
    refuse_control_characters("le nom du fichier resultat des impedances",
                              up_to_blank(answers.impedance_result_file.view()));
    refuse_control_characters("le nom du fichier resultat des forces",
                              up_to_blank(answers.force_result_file.view()));
  }
  model.answers = answers;
  if (model.answers.impedance_mode) {
    model.structure_subdomain = 0;
    model.subdomain_count = 1;
    return;
  }
  // The result files belong to an impedance run only.
  model.answers.impedance_result_file = "";
  model.answers.force_result_file = "";
  model.structure_subdomain = 1;
}

void derive_names(Model &model) {
  const std::string d(significant(model.answers.storage_dir.view()));
  const std::string g(significant(model.answers.generic_name.view()));
  const std::string base = d + "/" + g;
  set_name(model.command_file, base + ".in", false);
  set_name(model.mesh_file, base + ".mvol", false);
  set_name(model.field_file, base + ".chp", false);
  set_name(model.reduced_model_file, base + ".ext", false);
  set_name(model.load_file_template, base + ".00.cext", true);
  set_name(model.signal_template, base + ".00.sign", true);
  set_name(model.handover_file, g + ".hovr", false);
  set_name(model.freq_file, g + ".freq", false);
}

namespace {

bool is_storage_output(std::string_view ending) {
  return ending == "in" || ending == "mvol" || ending == "chp" || ending == "ext" ||
         is_numbered(ending, {"cext", "sign"});
}

bool is_working_output(std::string_view ending) { return ending == "hovr" || ending == "freq"; }

// The storage folder's files and the working folder's, one set; the
// storage folder comes first, as the one that keeps the commit record. The
// soil file's copy and the page lie in folders of their own: they are
// locked too, and each put in place after the set.
void lock_outputs(const Model &model, std::string_view page_file) {
  const std::string d(significant(model.answers.storage_dir.view()));
  const std::string g(significant(model.answers.generic_name.view()));
  std::vector<DatasetFolder> folders{{d + "/" + g, &is_storage_output, true},
                                     {g, &is_working_output, true}};
  const std::string_view soil = up_to_blank(model.answers.soil_file.view());
  if (!soil.empty()) {
    // Written for inclined waves only: its name is checked when it is opened,
    // which comes before anything that is written in place (fort.7).
    folders.push_back({std::string(soil) + "_inc", nullptr, false, false});
  }
  if (!page_file.empty()) {
    folders.push_back({std::string(page_file), nullptr, false});
  }
  lock_dataset(folders);
  // The page never takes the place of a file the run reads or writes.
  if (!page_file.empty()) {
    const std::string page(page_file);
    const std::string soil_copy = soil.empty() ? std::string() : std::string(soil) + "_inc";
    bool clash = names_an_output(page);
    for (const std::string_view other : {std::string_view("fort.7"), std::string_view(soil_copy),
                                         trim_right(model.answers.exchange_file.view()),
                                         trim_right(model.answers.options_file.view()), soil}) {
      clash =
          clash || (!other.empty() && ssi::detail::name_the_same_file(page, std::string(other)));
    }
    if (clash) {
      refuse_page(page);
    }
  }
}

} // namespace

void read_input(Model &model) {
  // A missing exchange file is an error, not an empty model.
  const std::string exchange(trim_right(model.answers.exchange_file.view()));
  struct stat info {};
  if (::stat(exchange.c_str(), &info) != 0) {
    cnstop("fichier entree murve introuvable : " + exchange);
  }
  refuse_compressed_file(exchange, DecompressedStream::will_do);
  show_stage("lecture du fichier d'echange");
  open_unit(input_unit, exchange, OpenFor::reading);
  read_keyword_files(model);
}

void adjust_after_reading(Model &model) {
  if (model.answers.impedance_mode) {
    model.reduced_model_given = false;
    model.generalised_loads_given = false;
    model.load_functions_given = false;
  }
  model.load_postprocessing = model.load_functions_given;
  model.field_synthesis = model.field_synthesis || model.control_points_present;
  make_tables_addressable(model);
}

void write_frequency_file(const Model &model) {
  static const Layout range{"('FREQUENCE DE ',F12.5,' A ',F12.5,' PAS ',F12.5)"_layout};
  static const Layout list{"('FREQUENCE ',I8,/,(6f12.5))"_layout};
  show_stage("ecriture du fichier des frequences");
  open_unit(freq_unit, model.freq_file.view(), OpenFor::staged_writing);
  if (model.freq_list_count == 0) {
    write(freq_unit, range, model.frequency_range.minimum, model.frequency_range.maximum,
          model.frequency_range.step);
  } else {
    write(freq_unit, list, model.freq_list_count,
          model.freq_list.span().first(count_of(model.freq_list_count)));
  }
  close_unit(freq_unit);
}

void write_solver_files(Model &model, SpectrumObserver *observer) {
  const Int modal_dof_count = model.command_file_wanted ? write_commands(model) : 0;
  if (model.mesh_present) {
    write_mesh_files(model);
  }
  if (model.reduced_model_given) {
    write_reduced_model_file(model);
  }
  if (model.generalised_loads_given) {
    write_generalised_load_files(model);
  }
  if (model.load_postprocessing) {
    write_spectrum_files(model, observer);
  }
  hand_over(model, modal_dof_count);
}

void run_gtmurve() { run_gtmurve_with_answers(ask_questions()); }

void run_gtmurve_with_page(std::string_view page_file) {
  run_gtmurve_with_answers(ask_questions(), page_file);
}

void run_gtmurve_with_answers(const Answers &answers, std::string_view page_file) {
  // The model is large only in address space; it lives on the heap.
  auto model = std::make_unique<Model>();
  // The page watches the files from the first one read.
  std::optional<RunPage> page;
  if (!page_file.empty()) {
    page.emplace(*model);
  }
  take_answers(answers, *model);
  derive_names(*model);
  lock_outputs(*model, page_file);
  read_input(*model);
  adjust_after_reading(*model);
  // The transform's report is written in place, half-way through the run:
  // a link there that the run may not follow refuses it before anything.
  if (model->load_postprocessing) {
    refuse_if_not_writable("fort.7");
  }
  write_frequency_file(*model);
  write_solver_files(*model, page ? &*page : nullptr);
  if (page) {
    page->write(page_file);
  }
  // The files of the run reach their names together, once all are written:
  // the command file refers to every other one; the page joins them.
  commit_pending_files();
}

} // namespace ssi::generator
