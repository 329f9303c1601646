#include "table_operations.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/check.h"
#include "records/parallel_io.h"

namespace ssi::postproc {
namespace {

// Large tables are added and cleared on every thread, each its own stretch
// of values; a value is the same whoever computes it.
constexpr std::size_t smallest_share = std::size_t{1} << 15;

template <class Value> void add_values(std::span<Value> target, std::span<const Value> source) {
  SSI_CHECK(target.size() <= source.size(), "table addition beyond its source");
  for_each_share(target.size(), smallest_share, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      target[i] += source[i];
    }
  });
}

template <class Value>
void add_weighted_values(std::span<Value> target, std::span<const Value> source,
                         const Direction &direction) {
  const std::size_t size = target.size();
  SSI_CHECK(direction.size() * size <= source.size(), "weighted addition beyond its source");
  // One pass over the target: each value takes its components in their
  // order, the same sums as a pass per component, for a third of the
  // target's traffic.
  for_each_share(size, smallest_share, [&](std::size_t begin, std::size_t end) {
    const Value *blocks = source.data();
    for (std::size_t i = begin; i < end; ++i) {
      Value sum = target[i];
      for (std::size_t c = 0; c < direction.size(); ++c) {
        sum += direction[c] * blocks[c * size + i];
      }
      target[i] = sum;
    }
  });
}

template <class Value> void zero_values(std::span<Value> table) {
  for_each_share(table.size(), smallest_share, [&](std::size_t begin, std::size_t end) {
    std::fill(table.begin() + static_cast<std::ptrdiff_t>(begin),
              table.begin() + static_cast<std::ptrdiff_t>(end), Value());
  });
}

} // namespace

void add_table(std::span<Complex> target, std::span<const Complex> source) {
  add_values(target, source);
}

void add_table(std::span<double> target, std::span<const double> source) {
  add_values(target, source);
}

void add_weighted_components(std::span<Complex> target, std::span<const Complex> source,
                             const Direction &direction) {
  add_weighted_values(target, source, direction);
}

void add_weighted_components(std::span<double> target, std::span<const double> source,
                             const Direction &direction) {
  add_weighted_values(target, source, direction);
}

Direction unit_direction(const Direction &direction) {
  double sum = 0.0;
  for (const double component : direction) {
    sum += component * component;
  }
  const double scale = 1.0 / std::sqrt(sum);
  Direction unit = direction;
  for (double &component : unit) {
    component *= scale;
  }
  return unit;
}

void zero_table(std::span<Complex> table) { zero_values(table); }

void zero_table(std::span<double> table) { zero_values(table); }

} // namespace ssi::postproc
