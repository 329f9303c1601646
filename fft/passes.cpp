#include <algorithm>
#include <utility>

#include "fft.h"
#include "passes.h"

namespace ssi::fft {
namespace detail {

std::span<std::complex<double>> run_first_passes(const TransformPlan &plan,
                                                 const SequenceLayout &layout,
                                                 std::span<std::complex<double>> data,
                                                 std::span<std::complex<double>> work,
                                                 std::size_t pass_count) {
  std::span<std::complex<double>> from = data;
  std::span<std::complex<double>> to = work;
  std::int64_t sub_length = 1;
  for (const std::int64_t radix : plan.factors().first(pass_count)) {
    run_pass(plan, layout, from, to, radix, sub_length);
    sub_length *= radix;
    std::swap(from, to);
  }
  return from;
}

bool is_contiguous(const SequenceLayout &layout, std::int64_t length) {
  return layout.increment == 1 && (layout.jump == length || layout.lot == 1);
}

} // namespace detail

void TransformPlan::run_passes(std::span<std::complex<double>> data,
                               std::span<std::complex<double>> work,
                               const SequenceLayout &layout) const {
  if (detail::run_first_passes(*this, layout, data, work, factors_.size()).data() == data.data()) {
    return;
  }
  // An odd number of passes leaves the result in work. Only the elements of
  // the sequences are copied back: with other strides, whatever lies between
  // them in data is not the transform's and stays as it is.
  if (detail::is_contiguous(layout, length_)) {
    std::copy_n(work.begin(), layout.lot * length_, data.begin());
    return;
  }
  for (std::int64_t t = 0; t < layout.lot; ++t) {
    for (std::int64_t j = 0; j < length_; ++j) {
      const std::int64_t at = j * layout.increment + t * layout.jump;
      data[static_cast<std::size_t>(at)] = work[static_cast<std::size_t>(at)];
    }
  }
}

} // namespace ssi::fft
