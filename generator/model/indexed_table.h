// A small table of fixed capacity indexed by the numbers the files give:
// loads 1 to 20, items 1 to 50, groups 1 to 20, sub-domains 0 to 10. A
// number outside the table is a programming error (the readers refuse such
// numbers with their own messages before they store anything).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/check.h"
#include "base/numbers.h"

namespace ssi::generator {

template <class T, std::int64_t First, std::int64_t Last> class IndexedTable {
  static_assert(First <= Last, "an indexed table holds at least one entry");

public:
  static constexpr std::int64_t first = First;
  static constexpr std::int64_t last = Last;

  T &operator[](std::int64_t number) { return values_[offset(number)]; }
  const T &operator[](std::int64_t number) const { return values_[offset(number)]; }

  // Entries first to first + count - 1 (none for a count below one).
  std::span<const T> run(std::int64_t from, std::int64_t count) const {
    if (count <= 0) {
      return {};
    }
    SSI_CHECK(from >= First && count <= Last - from + 1, "run outside an indexed table");
    return std::span<const T>(values_).subspan(offset(from), static_cast<std::size_t>(count));
  }

private:
  static std::size_t offset(std::int64_t number) {
    SSI_CHECK(number >= First && number <= Last, "number outside an indexed table");
    return static_cast<std::size_t>(number - First);
  }

  std::array<T, static_cast<std::size_t>(Last - First + 1)> values_{};
};

// Tables numbered from 1 to N.
template <class T, std::int64_t N> using OneBased = IndexedTable<T, 1, N>;

} // namespace ssi::generator
