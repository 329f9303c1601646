/*
 * Writes integers and reals into fixed-width columns in the manner of Fortran I, E and F editing.
 * A field fills exactly width characters of out, with no terminator, and becomes a row of
 * asterisks when the value does not fit. The two real editors take correctly rounded digits from
 * std::to_chars, build the field in a local buffer and let place align it; infinities and NaN go
 * to edit_not_finite instead.
 */
#include "edit_output.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "check.h"

namespace ssi::detail {
namespace {

void fill(char *out, int width, char c) { std::memset(out, c, static_cast<std::size_t>(width)); }

// Right-aligns the pieces built in `field` (length n) in w columns.
void place(char *out, int width, const char *field, int n) {
  // Callers check that n is at most width; a negative difference would turn into a huge size in
  // memset.
  fill(out, width - n, ' ');
  std::memcpy(out + (width - n), field, static_cast<std::size_t>(n));
}

void edit_not_finite(char *out, int width, double value) {
  char field[16];
  int n = 0;
  if (std::isnan(value)) {
    if (width < 3) {
      fill(out, width, '*');
      return;
    }
    place(out, width, "NaN", 3);
    return;
  }
  const bool negative = value < 0;
  if (negative) {
    field[n++] = '-';
  }
  // The long word needs 8 columns plus one for a minus sign, so at width 8 negative infinity is
  // written as -Inf.
  const char *word = width >= 8 + n ? "Infinity" : "Inf";
  const int length = static_cast<int>(std::strlen(word));
  if (n + length > width) {
    fill(out, width, '*');
    return;
  }
  std::memcpy(field + n, word, static_cast<std::size_t>(length));
  place(out, width, field, n + length);
}

} // namespace

void edit_integer(char *out, int width, int min_digits, std::int64_t value) {
  const bool negative = value < 0;
  // Negating after the cast to unsigned also works for the smallest int64_t, which has no positive
  // counterpart.
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  char digits[24];
  int n = 0;
  // Zero with min_digits 0 has no digits at all, and its field stays blank.
  if (magnitude != 0 || min_digits > 0) {
    n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  }
  // min_digits pads with zeros after the sign: -7 in width 5 with min_digits 3 gives " -007".
  const int shown = n > min_digits ? n : min_digits;
  const int length = shown + (negative ? 1 : 0);
  if (length > width) {
    fill(out, width, '*');
    return;
  }
  char *p = out;
  std::memset(p, ' ', static_cast<std::size_t>(width - length));
  p += width - length;
  if (negative) {
    *p++ = '-';
  }
  std::memset(p, '0', static_cast<std::size_t>(shown - n));
  p += shown - n;
  std::memcpy(p, digits, static_cast<std::size_t>(n));
}

void edit_exponent(char *out, int width, int digits, int scale, double value) {
  if (!std::isfinite(value)) {
    edit_not_finite(out, width, value);
    return;
  }
  // Significant digits: d under no scale, d+1 with k > 0, d+k with k <= 0.
  const int significant = scale > 0 ? digits + 1 : digits + scale;
  // Refuses a scale that leaves no digit to show, or one past digits + 1, which would make the
  // count of digits after the point negative below.
  if (significant <= 0 || significant > 40 || (scale > 0 && scale > digits + 1)) {
    fill(out, width, '*');
    return;
  }
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);

  char buffer[64];
  int exponent = 0;
  const char *mantissa; // `significant` digits
  char zeros[48];
  if (magnitude == 0.0) {
    std::memset(zeros, '0', sizeof zeros);
    mantissa = zeros;
  } else {
    // d.ddd...e+XX: correctly rounded from the exact binary value.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, significant - 1);
    // Walks back to the 'e', then steps over a plus sign, which from_chars does not accept.
    const char *e = result.ptr;
    while (*--e != 'e') {
    }
    int decimal_exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), result.ptr, decimal_exponent);
    if (significant > 1) {
      // Close the gap left by the point: digit, then the rest.
      buffer[1] = buffer[0];
      mantissa = buffer + 1;
    } else {
      mantissa = buffer;
    }
    // to_chars puts one digit before the point and this field puts scale of them, so the exponent
    // makes up the difference. With digits 4, 123.4 becomes 0.1234E+03 at scale 0 and 1.2340E+02
    // at scale 1. Zero skips this and keeps exponent 0.
    exponent = decimal_exponent + 1 - scale;
  }

  char field[96];
  int n = 0;
  if (negative) {
    field[n++] = '-';
  }
  const int zero_position = n;
  // With scale zero or below, -scale zeros follow the point and take the place of significant
  // digits: 123.4 with digits 4 and scale -1 gives 0.0123E+04.
  if (scale <= 0) {
    field[n++] = '0';
    field[n++] = '.';
    std::memset(field + n, '0', static_cast<std::size_t>(-scale));
    n += -scale;
    std::memcpy(field + n, mantissa, static_cast<std::size_t>(significant));
    n += significant;
  } else {
    std::memcpy(field + n, mantissa, static_cast<std::size_t>(scale));
    n += scale;
    field[n++] = '.';
    std::memcpy(field + n, mantissa + scale, static_cast<std::size_t>(significant - scale));
    n += significant - scale;
  }
  const int magnitude_exponent = exponent < 0 ? -exponent : exponent;
  if (magnitude_exponent > 999) {
    fill(out, width, '*');
    return;
  }
  // A three-digit exponent takes the place of the letter, so the exponent part is four characters
  // either way: E+05 or +105.
  if (magnitude_exponent <= 99) {
    field[n++] = 'E';
  }
  field[n++] = exponent < 0 ? '-' : '+';
  if (magnitude_exponent > 99) {
    field[n++] = static_cast<char>('0' + magnitude_exponent / 100);
  }
  field[n++] = static_cast<char>('0' + magnitude_exponent / 10 % 10);
  field[n++] = static_cast<char>('0' + magnitude_exponent % 10);

  if (n > width && scale <= 0) {
    // The zero before the point is optional.
    std::memmove(field + zero_position, field + zero_position + 1,
                 static_cast<std::size_t>(n - zero_position - 1));
    --n;
  }
  if (n > width) {
    fill(out, width, '*');
    return;
  }
  place(out, width, field, n);
}

void edit_fixed(char *out, int width, int digits, double value) {
  if (!std::isfinite(value)) {
    edit_not_finite(out, width, value);
    return;
  }
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  // A value with more integer digits than the width cannot fit.
  if (magnitude >= 1e20 && std::log10(magnitude) >= width) {
    fill(out, width, '*');
    return;
  }
  char field[512];
  int n = 0;
  if (negative) {
    field[n++] = '-';
  }
  // With digits 0, to_chars writes no point; the two bytes held back leave room to add it.
  const auto result = std::to_chars(field + n, field + sizeof field - 2, magnitude,
                                    std::chars_format::fixed, digits);
  SSI_CHECK(result.ec == std::errc{}, "fixed editing buffer");
  n = static_cast<int>(result.ptr - field);
  if (digits == 0) {
    field[n++] = '.';
  }
  const int zero_position = negative ? 1 : 0;
  // The zero before the point is given up only when the field is too long: 0.25 with digits 2
  // becomes .25 in width 3.
  if (n > width && field[zero_position] == '0' && field[zero_position + 1] == '.') {
    std::memmove(field + zero_position, field + zero_position + 1,
                 static_cast<std::size_t>(n - zero_position - 1));
    --n;
  }
  if (n > width) {
    fill(out, width, '*');
    return;
  }
  place(out, width, field, n);
}

} // namespace ssi::detail
