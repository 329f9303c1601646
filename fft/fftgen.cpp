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
  SSI_CHECK(nfac >= 1 && nfac <= maxfac && static_cast<std::int64_t>(table.twiddles.size()) == n,
            "fftgen: table not built for this length");
  const std::int64_t extent = (n - 1) * inc + (lot - 1) * jump + 1;
  SSI_CHECK(static_cast<std::int64_t>(data.size()) >= extent &&
                static_cast<std::int64_t>(work.size()) >= extent,
            "fftgen: data or work array too short for the strides");

  fftpas(data, work, inc, jump, lot, n, nfac, table.twiddles,
         std::span<const std::int64_t>(table.factors).first(static_cast<std::size_t>(nfac)));

  // Multiply by (scale, 0); the flattened index runs over t fastest, then j.
  std::complex<double> *const values = data.data();
  detail::parallel_loop(n * lot, n * lot, [=](std::int64_t begin, std::int64_t end) {
    if (inc == 1 && lot == 1) {
      for (std::int64_t j = begin; j < end; ++j) {
        detail::store(values + j, detail::scale_by(scale, detail::load(values + j)));
      }
      return;
    }
    for (std::int64_t i = begin; i < end; ++i) {
      std::complex<double> *const value = values + (i / lot) * inc + (i % lot) * jump;
      detail::store(value, detail::scale_by(scale, detail::load(value)));
    }
  });
}

} // namespace ssi::fft
