// The copy of the layered-soil file handed to the solver for inclined
// waves: the source section becomes a plane force under the last layer, the
// algorithm line loses its parameters, and reference and force lines go.
#include <string>
#include <string_view>

#include "base/cnstop.h"
#include "base/located_error.h"
#include "command_blocks.h"
#include "files/units.h"
#include "generator/input/line_scanner.h"

namespace ssi::generator {

namespace {

[[noreturn]] void refuse_soil_file(const InputLine &line, std::string_view what) {
  stop_at_line(line, what, framed_stop("erreur lecture fichier SOLG5"));
}

// What the copy found missing at the end of the file: the first keyword
// line never met, or a layer count below 1 on the last COUC line.
[[noreturn]] void refuse_incomplete_soil_file(int input_unit, bool mate_seen, bool sour_seen,
                                              bool algo_seen, const InputLine &layer_line,
                                              std::string_view layer_word) {
  const InputLine end = last_line_read(input_unit);
  if (!mate_seen) {
    refuse_soil_file(end, "ligne MATE attendue, le fichier se termine ici");
  }
  if (layer_line.number == 0) {
    refuse_soil_file(end, "ligne COUC attendue, le fichier se termine ici");
  }
  if (!sour_seen) {
    refuse_soil_file(end, "ligne SOUR attendue, le fichier se termine ici");
  }
  if (!algo_seen) {
    refuse_soil_file(end, "ligne ALGO attendue, le fichier se termine ici");
  }
  refuse_soil_file(layer_line, expected_found("nombre de couches positif attendu", layer_word));
}

} // namespace

void copy_soil_with_plane_force(int input_unit, int output_unit) {
  static const Layout soil_line{"(A80)"_layout};
  static const Layout plane_source{"('SOURCE 1',/, 'FORCe PLANE POSItion',i4)"_layout};
  static const Layout algorithm{"('ALGO')"_layout};
  Int layer_count = 0;
  bool mate_seen = false;
  bool sour_seen = false;
  bool algo_seen = false;
  InputLine layer_line; // the last COUC line and its word, for a refusal
  Word layer_word;
  Line line;
  for (;;) {
    const IoStatus status = try_read(input_unit, soil_line, line.span());
    if (status == IoStatus::end) {
      break;
    }
    if (status != IoStatus::ok) {
      refuse_soil_file(last_line_read(input_unit), "le fichier ne peut pas etre lu");
    }
    const std::string_view keyword = line.view().substr(0, 4);
    if (keyword == "MATE") {
      write(output_unit, soil_line, line);
      mate_seen = true;
    } else if (keyword == "COUC") {
      write(output_unit, soil_line, line);
      // The layer count is the word after the keyword; each COUC line
      // replaces an earlier count, and a word that is no integer gives 0.
      Line rest = line;
      Word word;
      take_word(word.span(), rest.span());
      take_word(word.span(), rest.span());
      layer_count = convert_integer(word.view()).value_or(0);
      layer_line = last_line_read(input_unit);
      layer_word = word;
    } else if (keyword == "SOUR") {
      write(output_unit, plane_source, layer_count + 1);
      sour_seen = true;
    } else if (keyword == "ALGO") {
      write(output_unit, algorithm);
      algo_seen = true;
    } else if (line.view().find("DREF") == std::string_view::npos &&
               line.view().find("FORC") == std::string_view::npos) {
      write(output_unit, soil_line, line);
    }
  }
  if (!mate_seen || !sour_seen || !algo_seen || layer_count < 1) {
    refuse_incomplete_soil_file(input_unit, mate_seen, sour_seen, algo_seen, layer_line,
                                layer_word.view());
  }
}

} // namespace ssi::generator
