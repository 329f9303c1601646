#include "base/check.h"
#include "complex_ops.h"
#include "fft.h"
#include "parallel_loop.h"
#include "passes.h"

namespace ssi::fft {

void TransformPlan::transform(std::span<std::complex<double>> data,
                              std::span<std::complex<double>> work, const SequenceLayout &layout,
                              double scale) const {
  // An external back-end has already stopped the run when the plan was
  // built, so the built-in passes are the only road here. Every check comes
  // before the first parallel loop, which cannot fail.
  const std::int64_t n = length_;
  const std::int64_t lot = layout.lot;
  const std::int64_t inc = layout.increment;
  const std::int64_t jump = layout.jump;
  SSI_CHECK(n >= 2 && lot >= 1 && inc >= 1 && jump >= 0, "transform: bad length or strides");
  SSI_CHECK(!factors_.empty() && static_cast<std::int64_t>(factors_.size()) <= factor_capacity &&
                static_cast<std::int64_t>(twiddles_.size()) == n &&
                twiddle_pairs_.size() == twiddles_.size(),
            "transform: plan not built for this length");
  const std::int64_t extent = (n - 1) * inc + (lot - 1) * jump + 1;
  SSI_CHECK(static_cast<std::int64_t>(data.size()) >= extent &&
                static_cast<std::int64_t>(work.size()) >= extent,
            "transform: data or work array too short for the strides");
  SSI_CHECK(data.data() + extent <= work.data() || work.data() + extent <= data.data(),
            "transform: data and work overlap");

  if (n * lot < threading_.fork_threshold) {
    // No loop of this transform is worth forking. On the calling thread the
    // last pass does the scaling as it stores, and writes straight into
    // data, which is then its source after an odd number of passes: the
    // same values without the copy back and the separate scaling sweep.
    const std::span<std::complex<double>> last_source =
        detail::run_first_passes(*this, layout, data, work, factors_.size() - 1);
    detail::run_last_pass_scaled(*this, layout, last_source.data(), data.data(), scale);
    return;
  }

  // The passes as run_passes runs them, except that after an odd number of
  // them the scaling reads the result from work and writes it into data,
  // which does the copy back on the way.
  const std::complex<double> *const from =
      detail::run_first_passes(*this, layout, data, work, factors_.size()).data();

  // Multiply by (scale, 0); the flattened index runs over t fastest, then j.
  std::complex<double> *const to = data.data();
  const detail::Scale by(scale);
  detail::parallel_loop(threading_, n * lot, n * lot, [=](std::int64_t begin, std::int64_t end) {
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
