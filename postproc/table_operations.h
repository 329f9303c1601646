// Operations on the driver's tables: adding a table into another, adding
// three component blocks weighted by a direction, scaling a direction to unit
// length, and zeroing. Each operation works over the span it is given; the
// driver cuts its tables to the part a load uses.
#pragma once

#include <complex>
#include <span>

#include "handover.h"

namespace ssi::postproc {

using Complex = std::complex<double>;
using handover::Direction;

// target[i] += source[i] over the whole target.
void add_table(std::span<Complex> target, std::span<const Complex> source);
void add_table(std::span<double> target, std::span<const double> source);

// target[i] += direction[c] * source[c * target.size() + i]: the source holds
// three blocks of the target's size, one per component, and they are added
// component 1 first, then 2, then 3.
void add_weighted_components(std::span<Complex> target, std::span<const Complex> source,
                             const Direction &direction);
void add_weighted_components(std::span<double> target, std::span<const double> source,
                             const Direction &direction);

// The direction divided by its Euclidean length.
Direction unit_direction(const Direction &direction);

void zero_table(std::span<Complex> table);
void zero_table(std::span<double> table);

} // namespace ssi::postproc
