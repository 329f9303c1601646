// The options file. Numbers are taken leniently: a malformed word gives 0
// and no message.
#include "base/cnstop.h"
#include "files/units.h"
#include "keyword_files.h"
#include "keyword_handlers.h"
#include "records/free_format.h"
#include "records/record_io.h"
#include "run/standard_output.h"

namespace ssi::generator::detail {

namespace {

Int lenient_integer(KeywordReader &reader) {
  // The fallback turns a malformed count in read_frequency_list or read_control_points into 0, so
  // no list values are asked for.
  return convert_integer(next_word(reader).view()).value_or(0);
}

double lenient_real(KeywordReader &reader) {
  return convert_real(next_word(reader).view()).value_or(0.0);
}

// IMPE and FORC: the word that starts at the first non-blank character of
// the rest of the line.
void read_file_name(KeywordReader &reader, Line &name, std::string_view missing,
                    std::string_view trace) {
  const std::string_view rest = reader.line.view();
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    // The code below relies on this call not returning: with start at npos, rest.substr(start)
    // would throw std::out_of_range.
    refuse_current_line(reader, "nom de fichier attendu, rien trouve sur la ligne",
                        framed_stop(missing));
  }
  // The name stops at its first blank: from "  a.res b" only a.res is kept. It is taken before
  // blank_line because rest is a view of that line.
  name = up_to_blank(rest.substr(start));
  write_list(unit_stdout, trace, shown_in_trace(name.view()));
  blank_line(reader);
}

} // namespace

// Separate statements fix the order minimum, maximum, step, since each call takes the next word. A
// malformed word zeroes its own field only.
void read_frequency_range(KeywordReader &reader) {
  Model &model = reader.model;
  model.frequency_range.minimum = lenient_real(reader);
  model.frequency_range.maximum = lenient_real(reader);
  model.frequency_range.step = lenient_real(reader);
  model.frequency_range_at = current_line(reader);
}

void read_frequency_list(KeywordReader &reader) {
  Model &model = reader.model;
  model.freq_list_count = lenient_integer(reader);
  // Tested before the slice is taken, so an oversized list is refused before its values are read;
  // a count equal to the capacity passes.
  if (model.freq_list_count > frequency_capacity) {
    refuse_current_line(
        reader, expected_found("au plus 5000 frequences attendues", reader.word.view()),
        framed_stop("taille memoire insuffisante : plus de 5000 frequences dans la liste LFRE"));
  }
  read_list(UnitAt(input_unit), model.freq_list.slice(0, count_of(model.freq_list_count)));
}

void read_reference_depth(KeywordReader &reader) { reader.model.z0 = lenient_real(reader); }

void read_signal_request(KeywordReader &reader) {
  reader.model.signal_request = reader.line.view();
  blank_line(reader);
}

void read_rfic(KeywordReader &reader) { reader.model.rfic = lenient_real(reader); }

void read_control_points(KeywordReader &reader) {
  Model &model = reader.model;
  model.control_point_count = lenient_integer(reader);
  if (model.control_point_count > control_point_capacity) {
    refuse_current_line(
        reader, expected_found("au plus 5000 points de controle attendus", reader.word.view()),
        framed_stop("taille memoire insuffisante : plus de 5000 points de controle dans CONT"));
  }
  // Each point takes three consecutive values, so a count of 2 reads six numbers into elements 0
  // to 5.
  read_list(UnitAt(input_unit),
            model.control_points.slice(0, 3 * count_of(model.control_point_count)));
}

void read_impedance_file_name(KeywordReader &reader) {
  read_file_name(reader, reader.model.answers.impedance_result_file,
                 "nom de fichier impédance absent", "ficimp ");
}

void read_force_file_name(KeywordReader &reader) {
  read_file_name(reader, reader.model.answers.force_result_file, "nom de fichier force absent",
                 "ficfor ");
}

// ALLU x: the coefficient (1 - r) / (r + 1) with r = 1 - x, which names the
// fluid interface group (group 3) when the sub-domains include a fluid.
void read_fluid_coefficient(KeywordReader &reader) {
  static const Layout fluid_label{"('FLUI ',F13.5,' BEM')"_layout};
  Model &model = reader.model;
  const double x = lenient_real(reader);
  const double r = 1.0 - x;
  // With x = 0.2, r is 0.8 and the coefficient is 0.2 / 1.8, about 0.11111; x = 0 gives 0 and x =
  // 1 gives 1.
  model.allu_coefficient = (1.0 - r) / (r + 1.0);
  // The variant is tested as this keyword is read, so the label depends on the value set by then;
  // the coefficient is stored either way.
  if (model.subdomain_variant == SubdomainVariant::soil_and_fluid) {
    write_to(model.group_labels[3].span(), fluid_label, model.allu_coefficient);
  }
}

} // namespace ssi::generator::detail
