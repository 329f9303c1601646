// Filter block of one seismic load on the load's own time or frequency
// axis: the solver writes the load's three incident fields under a Dirac
// displacement signal, read back by the load result blocks.
#include "commands/command_blocks.h"

namespace ssi::generator {

void wrdirl(int unit, const Model &input, Int load, Int subdomain, Int fields_before) {
  static const Layout dirac_header{"('*',/, 'SIGNAL DIRAC DEPL',/, 'DOMAINE ',i2,/, 'POST',/, "
                                   "'SPEC NF= ',I5,' FMAX= ',F12.5)"};
  static const Layout filter_request{"( 'FICH ',(a),/, 'CUI FLTI',/, 'FREQ TOUTES',/, "
                                     "'CHAMP DE ',i2,' A ',i2,' PAS 1',/, "
                                     "'POINTS DE 1 A 1 PAS 1',/, 'DDL TOUS',/, '*')"};
  static const Layout time_end{"('FINT',/,'FINP',/,'*')"};
  static const Layout frequency_end{"('FINS',/,'FINP',/,'*')"};
  const Int k = load;
  const std::string filter_name = numbered_name(input, load, "");
  const bool in_time = input.loads[k].is_time;
  // A time signal of N steps has N / 2 + 1 frequencies up to (N - 1) / T.
  const Int frequency_count =
      in_time ? input.loads[k].time.step_count / 2 + 1 : input.loads[k].frequency.count;
  const double highest_frequency =
      in_time
          ? static_cast<double>(input.loads[k].time.step_count - 1) / input.loads[k].time.duration
          : input.loads[k].frequency.maximum;
  write(unit, dirac_header, subdomain, frequency_count, highest_frequency);
  write(unit, filter_request, filter_name, fields_before + 1, fields_before + 3);
  write(unit, in_time ? time_end : frequency_end);
}

} // namespace ssi::generator
