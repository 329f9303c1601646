// Numbers that both programs work with: the complex value of spectra and
// frequency results, and a count read from a file taken as a size.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>

namespace ssi {

using Complex = std::complex<double>;

// A count as a size: a negative count holds nothing.
constexpr std::size_t count_of(std::int64_t count) {
  return count > 0 ? static_cast<std::size_t>(count) : std::size_t{0};
}

} // namespace ssi
