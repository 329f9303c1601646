// The name a row of a table of cases runs under: its description with every
// run of other characters than letters and digits made one underscore
// ("derived name of 70 characters" runs as derived_name_of_70_characters), so
// that one row can be chosen alone with --gtest_filter.
#pragma once

#include <string>
#include <string_view>

namespace ssi::testing {

inline std::string row_name(std::string_view what) {
  std::string name;
  bool gap = false;
  for (const char c : what) {
    const bool letter_or_digit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter_or_digit) {
      gap = !name.empty();
      continue;
    }
    if (gap) {
      name += '_';
      gap = false;
    }
    name += c;
  }
  return name;
}

} // namespace ssi::testing
