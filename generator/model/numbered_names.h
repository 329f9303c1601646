// Numbered file names: the load and item numbers that the solver's files
// carry in their names are two digits, written as "(I2.2)" writes them (a
// number of three digits comes out as two asterisks; callers refuse such
// numbers before they name a file).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/check.h"
#include "base/fixed_string.h"

namespace ssi::generator {

// The number in two digits over the first two characters of `place`.
void put_two_digits(std::span<char> place, std::int64_t number);

// A derived template ("d/g.00.sign", "d/g.00.cext") with its two digits, 7
// and 6 places before its first blank, replaced by the number.
template <std::size_t N> void put_template_number(FixedString<N> &name, std::int64_t number) {
  const std::size_t blank = name.view().find(' ');
  SSI_CHECK(blank != std::string_view::npos && blank >= 7, "file template without its digits");
  put_two_digits(name.span().subspan(blank - 7, 2), number);
}

// The short name, a point, the number in two digits and the ending:
// "g.03", "g.03.fltf", "g.07.frc".
std::string numbered_name(std::string_view short_name, std::int64_t number,
                          std::string_view ending);

} // namespace ssi::generator
