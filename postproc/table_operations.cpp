#include "table_operations.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "check.h"

namespace ssi::postproc {
namespace {

std::size_t count_of(std::int64_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

template <class Value>
void add_table(std::int64_t n, std::int64_t m, std::span<Value> target,
               std::span<const Value> source) {
  const std::size_t size = count_of(n) * count_of(m);
  SSI_CHECK(size <= target.size() && size <= source.size(), "table addition beyond its tables");
  for (std::size_t i = 0; i < size; ++i) {
    target[i] += source[i];
  }
}

template <class Value>
void combine_table(std::int64_t n, std::int64_t m, std::int64_t nc, std::span<Value> target,
                   std::span<const Value> source, std::span<const double> direction) {
  const std::size_t size = count_of(n) * count_of(m);
  const std::size_t components = count_of(nc);
  SSI_CHECK(components <= direction.size(), "more components than direction cosines");
  SSI_CHECK(size <= target.size() && components * size <= source.size(),
            "weighted addition beyond its tables");
  for (std::size_t c = 0; c < components; ++c) {
    const double weight = direction[c];
    const Value *block = source.data() + c * size;
    for (std::size_t i = 0; i < size; ++i) {
      target[i] += weight * block[i];
    }
  }
}

} // namespace

void adsp(std::int64_t n, std::int64_t m, std::span<Complex> target,
          std::span<const Complex> source) {
  add_table(n, m, target, source);
}

void adsg(std::int64_t n, std::int64_t m, std::span<double> target,
          std::span<const double> source) {
  add_table(n, m, target, source);
}

void cbsp(std::int64_t n, std::int64_t m, std::int64_t nc, std::span<Complex> target,
          std::span<const Complex> source, std::span<const double> direction) {
  combine_table(n, m, nc, target, source, direction);
}

void cbsg(std::int64_t n, std::int64_t m, std::int64_t nc, std::span<double> target,
          std::span<const double> source, std::span<const double> direction) {
  combine_table(n, m, nc, target, source, direction);
}

void unitv(std::span<double> vector, std::int64_t n) {
  const std::size_t count = count_of(n);
  SSI_CHECK(count <= vector.size(), "vector shorter than its count");
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    sum += vector[i] * vector[i];
  }
  const double scale = 1.0 / std::sqrt(sum);
  for (std::size_t i = 0; i < count; ++i) {
    vector[i] *= scale;
  }
}

void zerot(std::span<double> table, std::int64_t n, std::int64_t m) {
  const std::size_t size = count_of(n) * count_of(m);
  SSI_CHECK(size <= table.size(), "zeroing beyond the table");
  std::fill_n(table.data(), size, 0.0);
}

} // namespace ssi::postproc
