// The options file. Numbers are taken with cvint and cvreal: a malformed
// word gives 0 and no message.
#include "cnstop.h"
#include "free_format.h"
#include "input/keyword_files.h"
#include "input/keyword_handlers.h"
#include "record_io.h"
#include "units.h"

namespace ssi::generator::detail {

namespace {

Int tolerant_int(KeywordReader &reader) {
  int error_flag = 0;
  return cvint(next_word(reader).view(), error_flag);
}

double tolerant_real(KeywordReader &reader) {
  int error_flag = 0;
  return cvreal(next_word(reader).view(), error_flag);
}

// IMPE and FORC: the word that starts at the first non-blank character of
// the rest of the line.
void read_file_name(KeywordReader &reader, Line &name, std::string_view missing,
                    std::string_view trace) {
  const std::string_view rest = reader.line.view();
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    cnstop(missing);
  }
  name = up_to_blank(rest.substr(start));
  write_list(unit_stdout, trace, name);
  blank_line(reader);
}

} // namespace

bool read_option(KeywordReader &reader, std::string_view keyword) {
  Model &model = reader.model;
  if (keyword == "FREQ") {
    model.freq_min = tolerant_real(reader);
    model.freq_max = tolerant_real(reader);
    model.freq_step = tolerant_real(reader);
  } else if (keyword == "LFRE") {
    model.freq_list_count = tolerant_int(reader);
    if (model.freq_list_count > frequency_capacity) {
      cnstop("taille memoire insuffisante : plus de 5000 frequences dans la liste LFRE");
    }
    read_list(UnitAt(input_unit), model.freq_list.slice(0, size_of(model.freq_list_count)));
  } else if (keyword == "SURF") {
    model.surface_flag = true;
  } else if (keyword == "Z0  ") {
    model.z0 = tolerant_real(reader);
  } else if (keyword == "REPM") {
    model.command_file_wanted = false;
  } else if (keyword == "FICP") {
    model.signal_request = reader.line.view();
    blank_line(reader);
  } else if (keyword == "RFIC") {
    model.rfic = tolerant_real(reader);
  } else if (keyword == "CONT") {
    model.control_point_count = tolerant_int(reader);
    if (model.control_point_count > control_point_capacity) {
      cnstop("taille memoire insuffisante : plus de 5000 points de controle dans CONT");
    }
    read_list(UnitAt(input_unit),
              model.control_points.slice(0, 3 * size_of(model.control_point_count)));
  } else if (keyword == "IMPE") {
    read_file_name(reader, model.impedance_result_file, "nom de fichier impédance absent",
                   "ficimp ");
  } else if (keyword == "FORC") {
    read_file_name(reader, model.force_result_file, "nom de fichier force absent", "ficfor ");
  } else if (keyword == "BINA") {
    model.binary_flag = true;
  } else if (keyword == "ALLU") {
    static const Layout fluid_label{"('FLUI ',F13.5,' BEM')"};
    const double x = tolerant_real(reader);
    const double r = 1.0 - x;
    model.allu_coefficient = (1.0 - r) / (r + 1.0);
    if (model.subdomain_variant == 1) {
      write_to(model.group_labels[3].span(), fluid_label, model.allu_coefficient);
    }
  } else {
    return false;
  }
  return true;
}

} // namespace ssi::generator::detail
