// What the keyword handlers share: the current line and word of the loop,
// and the handlers of each family of keywords.
#pragma once

#include <string_view>

#include "input/line_scanner.h"
#include "model/model.h"

namespace ssi::generator::detail {

struct KeywordReader {
  Model &model;
  Line line;                  // the current line, consumed word by word
  Word word;                  // the word just taken
  bool options_phase = false; // the options file is being read
};

// The next word of the current line (20 characters).
inline const Word &next_word(KeywordReader &reader) {
  nxword(reader.word.span(), reader.line.span());
  return reader.word;
}
// The first four characters of a word: a keyword.
inline std::string_view first_four(const Word &word) { return word.view().substr(0, 4); }
inline void blank_line(KeywordReader &reader) { reader.line = ""; }

// Mesh, groups and sub-domains (exchange file).
void read_title(KeywordReader &reader);
void read_nodes(KeywordReader &reader);
void read_element_block(KeywordReader &reader, bool control_points);
void apply_iss(Model &model);
void apply_issf(Model &model);
void read_ndom(KeywordReader &reader);
void read_grpa(KeywordReader &reader);
void read_doma(KeywordReader &reader);
void read_grou(KeywordReader &reader);

// Reduced model and loads (exchange file).
void read_mode(KeywordReader &reader);
void read_dyna(KeywordReader &reader);
void read_stat(KeywordReader &reader);
void read_coup(KeywordReader &reader);
void open_time_load(KeywordReader &reader);
void open_frequency_load(KeywordReader &reader);
void read_char(KeywordReader &reader);
void read_soil_points(KeywordReader &reader, std::string_view keyword);
void read_souf(KeywordReader &reader);
void read_type(KeywordReader &reader);
void read_dire(KeywordReader &reader);
void read_function(KeywordReader &reader);

// Options. Returns false when the keyword is not an options keyword.
bool read_option(KeywordReader &reader, std::string_view keyword);

} // namespace ssi::generator::detail
