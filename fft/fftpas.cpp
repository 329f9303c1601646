#include <algorithm>

#include "fft.h"
#include "fft_internal.h"

namespace ssi::fft {
namespace detail {

bool run_passes(std::span<std::complex<double>> data, std::span<std::complex<double>> work,
                std::int64_t inc, std::int64_t jump, std::int64_t lot, std::int64_t n,
                std::int64_t nfac, const FftTable &table) {
  const auto &factors = table.factors;
  std::int64_t la = 1;
  std::int64_t k = 0;
  for (; k + 1 < nfac; k += 2) {
    fftrad(data, work, table, inc, jump, lot, n, factors[k], la);
    la *= factors[k];
    fftrad(work, data, table, inc, jump, lot, n, factors[k + 1], la);
    la *= factors[k + 1];
  }
  if (k == nfac) {
    return false;
  }
  fftrad(data, work, table, inc, jump, lot, n, factors[k], la);
  return true;
}

bool is_contiguous(std::int64_t inc, std::int64_t jump, std::int64_t lot, std::int64_t n) {
  return inc == 1 && (jump == n || lot == 1);
}

} // namespace detail

void fftpas(std::span<std::complex<double>> data, std::span<std::complex<double>> work,
            std::int64_t inc, std::int64_t jump, std::int64_t lot, std::int64_t n,
            std::int64_t nfac, const FftTable &table) {
  if (!detail::run_passes(data, work, inc, jump, lot, n, nfac, table)) {
    return;
  }
  // An odd number of passes leaves the result in work. Only the elements of
  // the sequences are copied back: with other strides, whatever lies between
  // them in data is not the transform's and stays as it is.
  if (detail::is_contiguous(inc, jump, lot, n)) {
    std::copy_n(work.begin(), lot * n, data.begin());
    return;
  }
  for (std::int64_t t = 0; t < lot; ++t) {
    for (std::int64_t j = 0; j < n; ++j) {
      data[j * inc + t * jump] = work[j * inc + t * jump];
    }
  }
}

} // namespace ssi::fft
