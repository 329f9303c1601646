#include "ptmurve_run.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_string.h"
#include "base/progress.h"
#include "capacities.h"
#include "files/dataset_lock.h"
#include "handover/handover.h"
#include "load_results.h"
#include "output_files.h"
#include "records/free_format.h"
#include "records/record_io.h"
#include "report_page.h"
#include "run/command_line.h"
#include <cctype>

#include "files/units.h"
#include "result_names.h"
#include "result_tables.h"
#include "run/command_line.h"
#include "run/standard_output.h"
#include "table_operations.h"
#include "unit_numbers.h"

namespace ssi::postproc {
namespace {

bool is_load_output(std::string_view ending) { return is_numbered(ending, {"h", "t", "f"}); }

// The hand-over file and the solver's result files, "NN." and any ending.
bool is_result_input(std::string_view ending) {
  return ending == "hovr" ||
         (ending.size() > 3 && std::isdigit(static_cast<unsigned char>(ending[0])) &&
          std::isdigit(static_cast<unsigned char>(ending[1])) && ending[2] == '.');
}

} // namespace

Answers ask_questions() {
  static const Layout answer{"(a)"_layout};
  Answers answers;
  write_question("fichier de sortie murve");
  read(unit_stdin, answer, answers.output_base);
  write_question("nom generique des fichiers VELK");
  read(unit_stdin, answer, answers.generic_name);
  return answers;
}

void run_ptmurve() { run_ptmurve_with_answers(ask_questions()); }

void run_ptmurve_with_page(std::string_view page_file) {
  run_ptmurve_with_answers(ask_questions(), page_file);
}

void run_ptmurve_with_answers(const Answers &answers, std::string_view page_file) {
  // The output base name receives each load's number.
  FixedString<80> output_base = answers.output_base;
  const FixedString<80> &generic_name = answers.generic_name;
  // The significant parts of the two names: up to their first blank.
  const std::size_t output_base_length = up_to_blank(output_base.view()).size();
  const std::string_view short_generic = up_to_blank(generic_name.view());
  refuse_control_characters("la base des fichiers de sortie",
                            output_base.view().substr(0, output_base_length));
  refuse_control_characters("le nom generique", short_generic);

  // One run at a time writes the loads' files of this base name.
  std::vector<DatasetFolder> folders{
      {std::string(output_base.view().substr(0, output_base_length)), &is_load_output, true}};
  if (!page_file.empty()) {
    folders.push_back({std::string(page_file), nullptr, false});
  }
  lock_dataset(folders);
  // The page never takes the place of a file the run reads or writes: the
  // hand-over file and the result files of the generic name.
  if (!page_file.empty()) {
    const std::string page(page_file);
    if (names_an_output(page) ||
        names_one_of(page, {std::string(short_generic), &is_result_input, true})) {
      refuse_page(page);
    }
  }

  // The page watches the files from the first one read.
  std::optional<RunPage> page;
  if (!page_file.empty()) {
    page.emplace(answers);
  }
  show_stage("lecture du fichier de passage");
  open_unit(handover_unit, std::string(short_generic) + ".hovr", OpenFor::reading);
  const handover::Header header = handover::read_header(handover_unit, generic_name.view());
  if (page) {
    page->add_handover(header, output_base.view().substr(0, output_base_length));
  }

  static const Layout load_suffix{"('.',i2.2)"_layout};
  ResultTables tables;
  // Sections are numbered across the loads of the run.
  std::int64_t section = 0;
  for (std::int64_t load_number = 1; load_number <= header.load_count; ++load_number) {
    show_stage("chargement", load_number, header.load_count);
    const handover::LoadGroup load = handover::read_load_group(handover_unit);
    const LoadShape shape(header, load);
    check_capacities(shape, load_number, section, output_base_length);
    prepare_tables(tables, shape);
    LoadResults results(shape, tables);

    // Soil points first, then the structure items and the fluid points.
    bool first = true;
    for (const Direction &recorded : load.soil_point_directions) {
      const Direction direction = is_zero(recorded) ? recorded : unit_direction(recorded);
      ++section;
      const SectionPlace place{.number = section, .soil_point = true, .first_soil_point = first};
      results.add_section(section_files(shape, short_generic, place), direction);
      first = false;
    }
    for (std::int64_t j = 0; j < load.structure_count + load.fluid_point_count; ++j) {
      ++section;
      results.add_section(section_files(shape, short_generic, {.number = section}), Direction{});
    }
    if (page) {
      page->add_load(load_number, results);
    }

    if (!header.load_postprocessing && !shape.forces_wanted) {
      continue;
    }
    // ".NN" over the first blank of the output base name.
    write_to(std::span<char>(output_base.data() + output_base_length, 3), load_suffix, load_number);
    const std::string output_name(output_base.view().substr(0, output_base_length + 3));
    if (header.load_postprocessing) {
      write_response_file(results, output_name);
    }
    if (shape.forces_wanted) {
      write_force_file(results, output_name);
    }
    // A load's files reach their names when the load is done.
    commit_pending_files();
  }
  // The page comes after the last load's files; a run that stops leaves none.
  if (page) {
    page->write(page_file);
    commit_pending_files();
  }
}

} // namespace ssi::postproc
