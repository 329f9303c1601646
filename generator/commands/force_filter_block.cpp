// Filter block of one seismic load on the options frequency range, read
// back by the induced-force blocks.
#include <cmath>

#include "cnstop.h"
#include "commands/command_blocks.h"
#include "model/truncation.h"

namespace ssi::generator {

void wrdirf(int unit, const Model &input, Int subdomain, Int load, Int fields_before) {
  static const Layout dirac_header{"('*',/, 'SIGNAL DIRAC DEPL',/, 'DOMAINE ',i2,/, 'POST',/, "
                                   "'SPEC NF= ',I5,' FMAX= ',F12.5)"};
  static const Layout filter_request{"( 'FICH ',(a),/, 'CUI FLTI',/, 'FREQ TOUTES',/, "
                                     "'CHAMP DE ',i2,' A ',i2,' PAS 1',/, "
                                     "'POINTS DE 1 A 1 PAS 1',/, 'DDL TOUS',/, '*')"};
  static const Layout frequency_end{"('FINS',/,'FINP',/,'*')"};
  // The options range has to start at its own step, within one per cent;
  // a step that is not positive makes no range at all.
  const double step = input.freq_step;
  if (!(step > 0.0) || !(std::abs(step - input.freq_min) / step <= 0.01)) {
    cnstop("plage de frequence non valide pour force et ondes inclinees");
  }
  const Int frequency_count = truncate_toward_zero(input.freq_max / step + 1.0);
  const double highest_frequency = static_cast<double>(frequency_count - 1) * step;
  write(unit, dirac_header, subdomain, frequency_count, highest_frequency);
  write(unit, filter_request, numbered_name(input, load, ".fltf"), fields_before + 1,
        fields_before + 3);
  write(unit, frequency_end);
}

} // namespace ssi::generator
