// The keyword loop: each significant line of the exchange file, then of the
// options file, starts with a keyword (its first four characters) that
// names the handler of the rest of the line and of the lines after it.
#include "keyword_files.h"

#include <array>

#include "base/progress.h"
#include "base/stop.h"
#include "files/compressed_input.h"
#include "files/units.h"
#include "keyword_handlers.h"
#include "records/free_format.h"
#include "records/record_io.h"
#include "run/standard_output.h"

namespace ssi::generator {

namespace detail {

namespace {

using Handler = void (*)(KeywordReader &reader);

struct Keyword {
  std::string_view name;
  Handler handle;
};

// FREQ opens a load given in frequency in the exchange file, and gives the
// solver's frequency range in the options file.
void read_frequency_keyword(KeywordReader &reader) {
  if (reader.options_phase) {
    read_frequency_range(reader);
  } else {
    open_frequency_load(reader);
  }
}

// The end of the exchange file opens the options file on the same unit; the
// end of the options file ends the loop.
void end_of_file(KeywordReader &reader) {
  close_unit(input_unit);
  if (reader.options_phase) {
    reader.finished = true;
    return;
  }
  reader.options_phase = true;
  show_stage("lecture du fichier options de VELK");
  refuse_compressed_file(std::string(reader.model.answers.options_file.trimmed()),
                         DecompressedStream::will_do);
  open_unit(input_unit, reader.model.answers.options_file.view(), OpenFor::reading);
}

// Every keyword of both files: either file may hold any of them.
constexpr auto keywords = std::to_array<Keyword>({
    // Mesh, groups and sub-domains.
    {"TITR", read_title},
    {"NOEU", read_nodes},
    {"ELEM", [](KeywordReader &reader) { read_element_block(reader, false); }},
    {"POIN", [](KeywordReader &reader) { read_element_block(reader, true); }},
    {"ISS ", set_structure_and_soil},
    {"ISSF", set_structure_soil_and_fluid},
    {"NDOM", read_subdomain_count},
    {"GRPA", read_subdomain_zero_groups},
    {"CHMI", [](KeywordReader &reader) { reader.model.field_synthesis = true; }},
    {"DOMA", read_subdomain},
    {"GROU", read_group_label},
    // Modes and reduced model.
    {"MODE", read_mode_values},
    {"DYNA", read_dynamic_block},
    {"STAT", read_static_block},
    {"COUP", read_coupling_block},
    // Loads and their items.
    {"CHAR", read_structure_items},
    {"SOLS", [](KeywordReader &reader) { read_soil_points(reader, true); }},
    {"SOUS", [](KeywordReader &reader) { read_soil_points(reader, false); }},
    {"SOUF", read_fluid_points},
    {"TYPE", read_signal_type},
    {"DIRE", read_direction},
    {"FONC", read_signal_function},
    {"SPEC", read_signal_function},
    {"TEMP", open_time_load},
    {"FREQ", read_frequency_keyword},
    {"EOF ", end_of_file},
    // Options.
    {"LFRE", read_frequency_list},
    {"SURF", [](KeywordReader &reader) { reader.model.surface_flag = true; }},
    {"Z0  ", read_reference_depth},
    {"REPM", [](KeywordReader &reader) { reader.model.command_file_wanted = false; }},
    {"FICP", read_signal_request},
    {"RFIC", read_rfic},
    {"CONT", read_control_points},
    {"IMPE", read_impedance_file_name},
    {"FORC", read_force_file_name},
    {"BINA", [](KeywordReader &reader) { reader.model.binary_flag = true; }},
    {"ALLU", read_fluid_coefficient},
});

[[noreturn]] void unknown_keyword(const KeywordReader &reader) {
  static const Layout rest_of_line{"(a)"_layout};
  // Part of the refusal: written in a quiet run too.
  const LoudStandardOutput loud;
  write_list(unit_stdout, "erreur dans les options de VELK, commande inconnue");
  write(unit_stdout, rest_of_line, shown_in_trace(reader.line.view()));
  refuse_current_line(reader, expected_found("mot cle attendu", reader.word.view()),
                      Stop{exit_refused});
}

void dispatch(KeywordReader &reader, std::string_view keyword) {
  for (const Keyword &entry : keywords) {
    if (entry.name == keyword) {
      entry.handle(reader);
      return;
    }
  }
  unknown_keyword(reader);
}

} // namespace

void show_keyword(std::string_view keyword) {
  write_list(unit_stdout, "motcle ", shown_in_trace(keyword));
}

} // namespace detail

void read_keyword_files(Model &model) {
  detail::KeywordReader reader{model, {}, {}, false, false};
  detail::take_significant_line(reader);
  while (!reader.finished) {
    const Word &word = detail::next_word(reader);
    if (word.blank()) {
      detail::take_significant_line(reader);
      continue;
    }
    // Held apart from the word, which the handlers overwrite.
    const FixedString<4> keyword(detail::first_four(word));
    detail::show_keyword(keyword.view());
    detail::dispatch(reader, keyword.view());
  }
}

} // namespace ssi::generator
