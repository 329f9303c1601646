#include "table_operations.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "check.h"

namespace ssi::postproc {
namespace {

template <class Value> void add_values(std::span<Value> target, std::span<const Value> source) {
  SSI_CHECK(target.size() <= source.size(), "table addition beyond its source");
  for (std::size_t i = 0; i < target.size(); ++i) {
    target[i] += source[i];
  }
}

template <class Value>
void add_weighted_values(std::span<Value> target, std::span<const Value> source,
                         const Direction &direction) {
  const std::size_t size = target.size();
  SSI_CHECK(direction.size() * size <= source.size(), "weighted addition beyond its source");
  for (std::size_t c = 0; c < direction.size(); ++c) {
    const double weight = direction[c];
    const Value *block = source.data() + c * size;
    for (std::size_t i = 0; i < size; ++i) {
      target[i] += weight * block[i];
    }
  }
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

void zero_table(std::span<Complex> table) { std::fill(table.begin(), table.end(), Complex()); }

void zero_table(std::span<double> table) { std::fill(table.begin(), table.end(), 0.0); }

} // namespace ssi::postproc
