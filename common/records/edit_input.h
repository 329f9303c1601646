// Numeric input editing. A field is the text of its columns; columns past the
// end of the record are blanks. Blanks inside a field are ignored, and an
// all-blank field is zero.
#pragma once

#include <cstdint>
#include <string_view>

#include "short_real_fields.h"

namespace ssi::detail {

bool parse_integer(std::string_view field, std::int64_t &value);
// A real field of neither shape of the big files, out of line.
bool parse_real_other_shapes(std::string_view field, int digits, int scale, double &value);
// With no point in the field, the last d digits are decimals; with a scale
// factor k and no exponent, the value is divided by 10^k. The two shapes of
// the big files are converted where the statement reads them.
[[gnu::always_inline]] inline bool parse_real(std::string_view field, int digits, int scale,
                                              double &value) {
  if (real_fields::parse_short_shape(field, value)) [[likely]] {
    return true;
  }
  return parse_real_other_shapes(field, digits, scale, value);
}
// A logical: optional point, then T or F (anything may follow).
bool parse_logical(std::string_view field, bool &value);

} // namespace ssi::detail
