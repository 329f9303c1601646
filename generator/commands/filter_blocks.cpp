// The Dirac filter blocks of a seismic load under inclined waves: the
// solver writes the load's three incident fields under a Dirac displacement
// signal into a filter file, which later blocks read back. The load result
// blocks read a filter on the load's own time or frequency axis, named
// "g.03"; the induced-force blocks read one on the options frequency range,
// named "g.03.fltf".
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "base/cnstop.h"
#include "base/located_error.h"
#include "command_blocks.h"
#include "generator/model/truncation.h"

namespace ssi::generator {

namespace {

void write_filter_block(int unit, Int subdomain, const SpectrumAxis &axis,
                        std::string_view filter_name, Int fields_before, bool in_time) {
  static const Layout dirac_header{"('*',/, 'SIGNAL DIRAC DEPL',/, 'DOMAINE ',i2,/, 'POST',/, "
                                   "'SPEC NF= ',I5,' FMAX= ',F12.5)"_layout};
  static const Layout filter_request{"( 'FICH ',(a),/, 'CUI FLTI',/, 'FREQ TOUTES',/, "
                                     "'CHAMP DE ',i2,' A ',i2,' PAS 1',/, "
                                     "'POINTS DE 1 A 1 PAS 1',/, 'DDL TOUS',/, '*')"_layout};
  static const Layout time_end{"('FINT',/,'FINP',/,'*')"_layout};
  static const Layout frequency_end{"('FINS',/,'FINP',/,'*')"_layout};
  write(unit, dirac_header, subdomain, axis.frequency_count, axis.highest_frequency);
  write(unit, filter_request, filter_name, fields_before + 1, fields_before + 3);
  write(unit, in_time ? time_end : frequency_end);
}

// The options' frequency range refused, at its FREQ line (none without one).
[[noreturn]] void refuse_frequency_range(const Model &model, std::string_view expected) {
  std::string found;
  const FrequencyAxis &range = model.frequency_range;
  for (const double value : {range.minimum, range.maximum, range.step}) {
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    found += found.empty() ? "" : " ";
    found.append(digits, written.ptr);
  }
  stop_at_line(model.frequency_range_at, expected_found(expected, found),
               framed_stop("plage de frequence non valide pour force et ondes inclinees"));
}

} // namespace

SpectrumAxis options_spectrum(const Model &model) {
  const double step = model.frequency_range.step;
  if (!(step > 0.0)) {
    refuse_frequency_range(model, "pas de frequence positif attendu");
  }
  const Int frequency_count = truncate_toward_zero(model.frequency_range.maximum / step + 1.0);
  return {frequency_count, static_cast<double>(frequency_count - 1) * step};
}

void write_filter_on_load_axis(int unit, const Model &model, Int load_number, Int subdomain,
                               Int fields_before) {
  const Load &load = model.loads[load_number];
  // A time signal of N steps has N / 2 + 1 frequencies up to (N - 1) / T.
  const SpectrumAxis axis =
      load.is_time
          ? SpectrumAxis{load.time.step_count / 2 + 1,
                         static_cast<double>(load.time.step_count - 1) / load.time.duration}
          : SpectrumAxis{load.frequency.count, load.frequency.maximum};
  write_filter_block(unit, subdomain, axis, numbered_name(model, load_number, ""), fields_before,
                     load.is_time);
}

void write_filter_on_options_range(int unit, const Model &model, Int load_number, Int subdomain,
                                   Int fields_before) {
  // The options range has to start at its own step, within one per cent;
  // a step that is not positive makes no range at all.
  const double step = model.frequency_range.step;
  if (!(step > 0.0) || !(std::abs(step - model.frequency_range.minimum) / step <= 0.01)) {
    refuse_frequency_range(model, "pas positif et premiere frequence egale au pas attendus");
  }
  write_filter_block(unit, subdomain, options_spectrum(model),
                     numbered_name(model, load_number, ".fltf"), fields_before, false);
}

} // namespace ssi::generator
