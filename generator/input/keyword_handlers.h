// What the keyword handlers share: the current line and word of the loop,
// and the handler of each keyword, by the family of keywords it belongs to.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/located_error.h"
#include "files/units.h"
#include "generator/model/model.h"
#include "keyword_files.h"
#include "line_scanner.h"

namespace ssi::generator::detail {

struct KeywordReader {
  Model &model;
  Line line;                   // the current line, consumed word by word
  Word word;                   // the word just taken
  bool options_phase = false;  // the options file is being read
  bool finished = false;       // the options file has been read to its end
  std::size_t line_number = 0; // of the current line, in the file being read
};

// The current line of the loop: the file on unit 10 and the line's number.
inline InputLine current_line(const KeywordReader &reader) {
  return {unit_file_name(input_unit), reader.line_number};
}

// A refusal of a word of the current line: the stop's messages, then the
// located line naming the current line.
[[noreturn]] inline void refuse_current_line(const KeywordReader &reader, std::string_view what,
                                             Stop stop) {
  stop_at_line(current_line(reader), what, std::move(stop));
}

// The next word of the current line (20 characters).
inline const Word &next_word(KeywordReader &reader) {
  take_word(reader.word.span(), reader.line.span());
  return reader.word;
}
// The first four characters of a word: a keyword.
inline std::string_view first_four(const Word &word) { return word.view().substr(0, 4); }
inline void blank_line(KeywordReader &reader) { reader.line = ""; }
// The next significant line of the file being read becomes the current line.
inline void take_significant_line(KeywordReader &reader) {
  read_significant_line(input_unit, reader.line.span());
  reader.line_number = unit_line_number(input_unit);
}
// The trace of a keyword taken, on standard output.
void show_keyword(std::string_view keyword);

// Mesh, groups and sub-domains (exchange file).
void read_title(KeywordReader &reader);
void read_nodes(KeywordReader &reader);
void read_element_block(KeywordReader &reader, bool control_points);
void set_structure_and_soil(KeywordReader &reader);
void set_structure_soil_and_fluid(KeywordReader &reader);
void read_subdomain_count(KeywordReader &reader);
void read_subdomain_zero_groups(KeywordReader &reader);
void read_subdomain(KeywordReader &reader);
void read_group_label(KeywordReader &reader);

// Modes and reduced model (exchange file).
void read_mode_values(KeywordReader &reader);
void read_dynamic_block(KeywordReader &reader);
void read_static_block(KeywordReader &reader);
void read_coupling_block(KeywordReader &reader);

// Loads and their items (exchange file).
void open_time_load(KeywordReader &reader);
void open_frequency_load(KeywordReader &reader);
void read_structure_items(KeywordReader &reader);
void read_soil_points(KeywordReader &reader, bool seismic);
void read_fluid_points(KeywordReader &reader);
void read_signal_type(KeywordReader &reader);
void read_direction(KeywordReader &reader);
void read_signal_function(KeywordReader &reader);

// Options. Numbers are taken leniently: a malformed word gives 0.
void read_frequency_range(KeywordReader &reader);
void read_frequency_list(KeywordReader &reader);
void read_reference_depth(KeywordReader &reader);
void read_signal_request(KeywordReader &reader);
void read_rfic(KeywordReader &reader);
void read_control_points(KeywordReader &reader);
void read_impedance_file_name(KeywordReader &reader);
void read_force_file_name(KeywordReader &reader);
void read_fluid_coefficient(KeywordReader &reader);

} // namespace ssi::generator::detail
