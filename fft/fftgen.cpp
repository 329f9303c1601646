#include <utility>

#include "check.h"
#include "complex_ops.h"
#include "fft.h"
#include "fft_internal.h"

namespace ssi::fft {

void fftgen(std::span<std::complex<double>> data, std::int64_t lot, std::int64_t n,
            std::int64_t inc, std::int64_t jump, std::int64_t nfac, const FftTable &table,
            std::span<std::complex<double>> work, double scale, int /*report_unit*/) {
  // An external back-end has already stopped the run in inifft, so the
  // built-in passes are the only road here. Every check comes before the
  // first parallel loop, which cannot fail.
  SSI_CHECK(n >= 2 && lot >= 1 && inc >= 1 && jump >= 0, "fftgen: bad length or strides");
  SSI_CHECK(nfac >= 1 && nfac <= maxfac && static_cast<std::int64_t>(table.twiddles.size()) == n &&
                table.twiddle_pairs.size() == table.twiddles.size(),
            "fftgen: table not built for this length");
  const std::int64_t extent = (n - 1) * inc + (lot - 1) * jump + 1;
  SSI_CHECK(static_cast<std::int64_t>(data.size()) >= extent &&
                static_cast<std::int64_t>(work.size()) >= extent,
            "fftgen: data or work array too short for the strides");
  SSI_CHECK(data.data() + extent <= work.data() || work.data() + extent <= data.data(),
            "fftgen: data and work overlap");

  if (n * lot < detail::parallel_threshold) {
    // No loop of this transform is worth forking. On the calling thread the
    // last pass does the scaling as it stores, and writes straight into
    // data, which is then its source after an odd number of passes: the
    // same values without the copy back and the separate scaling sweep.
    std::int64_t la = 1;
    std::span<std::complex<double>> from = data;
    std::span<std::complex<double>> to = work;
    for (std::int64_t k = 0; k + 1 < nfac; ++k) {
      fftrad(from, to, table, inc, jump, lot, n, table.factors[k], la);
      la *= table.factors[k];
      std::swap(from, to);
    }
    detail::last_pass_scaled(from.data(), data.data(), inc, jump, lot, n, table.factors[nfac - 1],
                             scale);
    return;
  }

  // The passes as fftpas runs them, except that after an odd number of them
  // the scaling reads the result from work and writes it into data, which
  // does the copy back on the way.
  const bool in_work = detail::run_passes(data, work, inc, jump, lot, n, nfac, table);

  // Multiply by (scale, 0); the flattened index runs over t fastest, then j.
  const std::complex<double> *const from = in_work ? work.data() : data.data();
  std::complex<double> *const to = data.data();
  const detail::Scale by(scale);
  detail::parallel_loop(n * lot, n * lot, [=](std::int64_t begin, std::int64_t end) {
    // Local copies: the stores cannot change them.
    const std::complex<double> *const source = from;
    std::complex<double> *const destination = to;
    const detail::Scale s = by;
    if (inc == 1 && lot == 1) {
      for (std::int64_t j = begin; j < end; ++j) {
        detail::store(destination + j, s * detail::load(source + j));
      }
      return;
    }
    const std::int64_t sequences = lot;
    const std::int64_t element_step = inc;
    const std::int64_t sequence_step = jump;
    for (std::int64_t i = begin; i < end; ++i) {
      const std::int64_t at = (i / sequences) * element_step + (i % sequences) * sequence_step;
      detail::store(destination + at, s * detail::load(source + at));
    }
  });
}

} // namespace ssi::fft
