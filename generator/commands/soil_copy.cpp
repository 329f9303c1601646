// The copy of the layered-soil file handed to the solver for inclined
// waves: the source section becomes a plane force under the last layer, the
// algorithm line loses its parameters, and reference and force lines go.
#include <string_view>

#include "cnstop.h"
#include "commands/command_blocks.h"
#include "input/line_scanner.h"

namespace ssi::generator {

void copy_soil_with_plane_force(int input_unit, int output_unit) {
  static const Layout soil_line{"(A80)"};
  static const Layout plane_source{"('SOURCE 1',/, 'FORCe PLANE POSItion',i4)"};
  static const Layout algorithm{"('ALGO')"};
  Int layer_count = 0;
  bool mate_seen = false;
  bool sour_seen = false;
  bool algo_seen = false;
  Line line;
  for (;;) {
    const IoStatus status = try_read(input_unit, soil_line, line.span());
    if (status == IoStatus::end) {
      break;
    }
    if (status != IoStatus::ok) {
      cnstop("erreur lecture fichier SOLG5");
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
    cnstop("erreur lecture fichier SOLG5");
  }
}

} // namespace ssi::generator
