/*
 * Prepares a table for one transform length: factorise, fill the twiddles, derive their paired
 * form, then report. Reporting comes last and throws Stop when factorisation failed, so a normal
 * return means nfac > 0.
 */
#include "fft.h"
#include "fft_internal.h"
#include "record_io.h"
#include "stop.h"

namespace ssi::fft {

void inifft(std::int64_t n, FftTable &table, std::int64_t &nfac, int report_unit) {
  if (detail::is_external_backend(selected_backend())) {
    detail::external_backend_setup(selected_backend());
  }
  // Below 2 the list stays empty; fftfac then returns nfac = 0, which ends in the refusal below.
  table.twiddles.assign(static_cast<std::size_t>(n < 2 ? 0 : n), {});
  fftfac(n, nfac, table.factors, maxfac, table.twiddles);
  table.twiddle_pairs.clear();
  if (nfac > 0) {
    table.twiddle_pairs.reserve(table.twiddles.size());
    for (const std::complex<double> &w : table.twiddles) {
      // Laid out so that w x is {re, re} times x plus {-im, im} times x with its parts swapped.
      table.twiddle_pairs.push_back({w.real(), w.real(), -w.imag(), w.imag()});
    }
  }
  detail::report_factors(report_unit, n, nfac, table.factors);
}

namespace detail {

void report_factors(int unit, std::int64_t n, std::int64_t nfac,
                    std::span<const std::int64_t> factors) {
  if (nfac == 0) {
    // clang-format off
    static const Layout not_decomposable{"(' *** STOP *** (SECOND)'/      I10,' N EST PAS DECOMPOSABLE EN PRODUIT DE 2 3 4 ET 5'//)"};
    // clang-format on
    write(unit, not_decomposable, n);
    throw Stop{exit_refused};
  }
  // fftfac gives -1 once the factors outnumber maxfac, so the message prints that limit, not n.
  if (nfac < 0) {
    // clang-format off
    static const Layout too_many{"(' *** STOP *** (SECOND)'/ ' PLUS DE',I10,'  FACTEURS'/ ' IL FAUT AUGMENTER MAXFAC'//)"};
    // clang-format on
    write(unit, too_many, maxfac);
    throw Stop{exit_refused};
  }
  // clang-format off
  static const Layout report{"( //  ' MULTIPLICATEURS DE NT'/ ' ====================='/      T10,'NT =',I5,' =',(T24,20(I2:' *')))"};
  // clang-format on
  static const Layout trailer{"(//)"};
  // Only the first nfac entries were written for this n: 40 gives 5, 4, 2.
  write(unit, report, n, factors.first(static_cast<std::size_t>(nfac)));
  write(unit, trailer);
}

} // namespace detail
} // namespace ssi::fft
