// Operations on the driver's tables: addition, addition of three component
// blocks weighted by a direction, scaling of a direction to unit length,
// zeroing. Tables are n rows (the axis, fastest) by m columns.
#pragma once

#include <complex>
#include <cstdint>
#include <span>

namespace ssi::postproc {

using Complex = std::complex<double>;

// target(k, j) += source(k, j) for k = 1..n, j = 1..m.
void adsp(std::int64_t n, std::int64_t m, std::span<Complex> target,
          std::span<const Complex> source);
void adsg(std::int64_t n, std::int64_t m, std::span<double> target, std::span<const double> source);

// target(k, j) += direction(c) * source(k, j, c), component 1 first, then 2,
// then 3 (nc of them); the source's blocks follow each other every n * m values.
void cbsp(std::int64_t n, std::int64_t m, std::int64_t nc, std::span<Complex> target,
          std::span<const Complex> source, std::span<const double> direction);
void cbsg(std::int64_t n, std::int64_t m, std::int64_t nc, std::span<double> target,
          std::span<const double> source, std::span<const double> direction);

// Divides the n components by their Euclidean length.
void unitv(std::span<double> vector, std::int64_t n);

// Sets n * m reals to zero; a complex table of rows by columns is zeroed as
// 2 * rows by columns.
void zerot(std::span<double> table, std::int64_t n, std::int64_t m);

} // namespace ssi::postproc
