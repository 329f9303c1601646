// Operations on the driver's tables: adding a table into another, adding
// three component blocks weighted by a direction, scaling a direction to unit
// length, and zeroing. Each operation works over the span it is given; the
// driver cuts its tables to the part a load uses.
#pragma once

#include <span>

#include "base/numbers.h"

#include "handover/handover.h"

namespace ssi::postproc {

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

// The direction divided by its Euclidean length; a zero direction has none.
Direction unit_direction(const Direction &direction);
inline bool is_zero(const Direction &direction) {
  return direction[0] == 0.0 && direction[1] == 0.0 && direction[2] == 0.0;
}

void zero_table(std::span<Complex> table);
void zero_table(std::span<double> table);

} // namespace ssi::postproc
