#include "edit_output.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/check.h"
#include "real_digits.h"

namespace ssi::detail {
namespace {

void fill(char *out, int width, char c) { std::memset(out, c, static_cast<std::size_t>(width)); }

// The blanks before a right-aligned field: a handful, written without a call.
inline char *blanks(char *p, int n) {
  while (n >= 8) {
    std::memcpy(p, "        ", 8);
    p += 8;
    n -= 8;
  }
  if (n >= 4) {
    std::memcpy(p, "    ", 4);
    p += 4;
    n -= 4;
  }
  switch (n) {
  case 3:
    *p++ = ' ';
    [[fallthrough]];
  case 2:
    *p++ = ' ';
    [[fallthrough]];
  case 1:
    *p++ = ' ';
    break;
  default:
    break;
  }
  return p;
}

// The first n of w columns blank, when the rest are written afterwards: a
// single store of four or eight where the field is wide enough, since the
// pieces overwrite whatever lands past the n blanks.
inline void blanks_before(char *out, int width, int n) {
  if (n <= 8 && width >= 8) {
    std::memcpy(out, "        ", 8);
    return;
  }
  if (n <= 4 && width >= 4) {
    std::memcpy(out, "    ", 4);
    return;
  }
  blanks(out, n);
}

// Right-aligns the pieces built in `field` (length n) in w columns.
void place(char *out, int width, const char *field, int n) {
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

namespace {

// "00" to "99", for writing digits two at a time.
constexpr char digit_pairs[] = "00010203040506070809"
                               "10111213141516171819"
                               "20212223242526272829"
                               "30313233343536373839"
                               "40414243444546474849"
                               "50515253545556575859"
                               "60616263646566676869"
                               "70717273747576777879"
                               "80818283848586878889"
                               "90919293949596979899";

// Writes n as exactly `count` digits, zeros in front (n < 10^count): four at
// a time from the right, so that the divisions of one group do not wait for
// those of the next.
inline void write_digits(char *out, std::uint64_t n, int count) {
  char *p = out + count;
  while (count >= 4) {
    const auto group = static_cast<unsigned>(n % 10000);
    n /= 10000;
    p -= 4;
    std::memcpy(p, digit_pairs + 2 * (group / 100), 2);
    std::memcpy(p + 2, digit_pairs + 2 * (group % 100), 2);
    count -= 4;
  }
  if (count >= 2) {
    p -= 2;
    std::memcpy(p, digit_pairs + 2 * (n % 100), 2);
    n /= 100;
    count -= 2;
  }
  if (count == 1) {
    *--p = static_cast<char>('0' + n);
  }
}

// The number of decimal digits of n, none for zero: the bit length gives it
// to within one.
inline int digit_count(std::uint64_t n) {
  const int estimate = (64 - std::countl_zero(n | 1)) * 1233 >> 12; // floor(bits * log10(2))
  return estimate + (n >= whole_powers_of_ten[estimate] ? 1 : 0);
}

} // namespace

void edit_integer(char *out, int width, int min_digits, std::int64_t value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  // A zero has no digits of its own; it gets the zeros of the minimum (Iw.0
  // leaves it blank).
  const int count = digit_count(magnitude);
  const int shown = count > min_digits ? count : min_digits;
  const int length = shown + (negative ? 1 : 0);
  if (length > width) {
    fill(out, width, '*');
    return;
  }
  blanks_before(out, width, width - length);
  // From the right: the digits, the zeros of the minimum, the sign.
  char *p = out + width - count;
  write_digits(p, magnitude, count);
  for (int i = count; i < shown; ++i) {
    *--p = '0';
  }
  if (negative) {
    p[-1] = '-';
  }
}

namespace {

// Where the digits of a field come from: the integer route of real_digits.h
// with std::to_chars for what it leaves undecided, or std::to_chars alone.
enum class DigitSource { scaled, to_chars };

// Writes the `significant` leading digits of a positive magnitude, correctly
// rounded, and returns the decimal exponent of the first one (the value is
// d.ddd * 10^exponent).
int significant_digits_by_to_chars(char *out, double magnitude, int significant) {
  // d.ddd...e+XX
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                    std::chars_format::scientific, significant - 1);
  const char *e = result.ptr - 3;
  while (*e != 'e') {
    --e;
  }
  int exponent = 0;
  for (const char *d = e + 2; d < result.ptr; ++d) {
    exponent = exponent * 10 + (*d - '0');
  }
  out[0] = buffer[0];
  if (significant > 1) {
    std::memcpy(out + 1, buffer + 2, static_cast<std::size_t>(significant - 1));
  }
  return e[1] == '-' ? -exponent : exponent;
}

// Writes the magnitude with `decimals` digits after the point, as
// std::to_chars writes it in fixed notation ("0.50000", "12" with none), and
// returns the end of the text.
template <DigitSource source>
char *fixed_digits(char *out, char *end, double magnitude, int decimals) {
  if constexpr (source == DigitSource::scaled) {
    if (decimals <= most_fast_significant_digits) {
      if (const auto rounded = round_to_decimals(magnitude, decimals)) {
        const std::uint64_t scale = whole_powers_of_ten[decimals];
        const std::uint64_t whole = *rounded / scale;
        const int whole_count = whole == 0 ? 1 : digit_count(whole); // "0.50000"
        write_digits(out, whole, whole_count);
        out += whole_count;
        if (decimals > 0) {
          *out++ = '.';
          write_digits(out, *rounded % scale, decimals);
          out += decimals;
        }
        return out;
      }
    }
  }
  const auto result = std::to_chars(out, end, magnitude, std::chars_format::fixed, decimals);
  SSI_CHECK(result.ec == std::errc{}, "fixed editing buffer");
  return result.ptr;
}

// Writes the exponent of a field at p: E+xx, or +xxx without the E (the
// caller has checked |exponent| <= 999).
inline void write_exponent(char *p, int exponent) {
  const char sign = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude <= 99) {
    p[0] = 'E';
    p[1] = sign;
    std::memcpy(p + 2, digit_pairs + 2 * magnitude, 2);
    return;
  }
  p[0] = sign;
  p[1] = static_cast<char>('0' + magnitude / 100);
  std::memcpy(p + 2, digit_pairs + 2 * (magnitude % 100), 2);
}

// Any E field: out of line, so that the common shapes below keep their
// registers to themselves.
template <DigitSource source>
[[gnu::noinline]] void exponent_field(char *out, int width, int digits, int scale, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t magnitude_bits = bits & ~(std::uint64_t{1} << 63);
  if (magnitude_bits >= std::uint64_t{0x7ff} << 52) {
    edit_not_finite(out, width, value);
    return;
  }
  // Significant digits: d under no scale, d+1 with k > 0, d+k with k <= 0.
  const int significant = scale > 0 ? digits + 1 : digits + scale;
  if (significant <= 0 || significant > 40 || scale > digits + 1) {
    fill(out, width, '*');
    return;
  }
  const bool negative = bits >> 63 != 0;
  const double magnitude = std::bit_cast<double>(magnitude_bits);

  // The significant digits, correctly rounded from the exact binary value,
  // and the exponent of the field: as one integer where the integer route
  // decides them (written straight into the field), as text otherwise.
  std::uint64_t digit_value = 0;
  bool digits_as_integer = magnitude_bits == 0;
  char mantissa[48];
  int exponent = 0;
  if constexpr (source == DigitSource::scaled) {
    if (!digits_as_integer && significant <= most_fast_significant_digits) {
      if (const auto rounded = round_to_significant_digits(magnitude, significant)) {
        digit_value = rounded->digits;
        digits_as_integer = true;
        exponent = rounded->exponent + significant - scale;
      }
    }
  }
  if (!digits_as_integer) {
    if (magnitude_bits == 0) {
      std::memset(mantissa, '0', static_cast<std::size_t>(significant));
    } else {
      exponent = significant_digits_by_to_chars(mantissa, magnitude, significant) + 1 - scale;
    }
  }
  if (exponent > 999 || exponent < -999) {
    fill(out, width, '*');
    return;
  }
  // sign, mantissa with its point (d + 2 characters, the zero before the
  // point included), exponent (E+xx, or +xxx without the E)
  bool leading_zero = scale <= 0;
  int length = (negative ? 1 : 0) + digits + 2 + 4;
  if (length > width && leading_zero) {
    // The zero before the point is optional.
    leading_zero = false;
    --length;
  }
  if (length > width) {
    fill(out, width, '*');
    return;
  }
  char *p = blanks(out, width - length);
  if (negative) {
    *p++ = '-';
  }
  if (scale <= 0) {
    if (leading_zero) {
      *p++ = '0';
    }
    *p++ = '.';
    for (int i = 0; i < -scale; ++i) {
      *p++ = '0';
    }
    if (digits_as_integer) {
      write_digits(p, digit_value, significant);
    } else {
      std::memcpy(p, mantissa, static_cast<std::size_t>(significant));
    }
    p += significant;
  } else if (digits_as_integer) {
    // All the digits one column on, then the first k back over the point.
    write_digits(p + 1, digit_value, significant);
    for (int i = 0; i < scale; ++i) {
      p[i] = p[i + 1];
    }
    p[scale] = '.';
    p += significant + 1;
  } else {
    std::memcpy(p, mantissa, static_cast<std::size_t>(scale));
    p += scale;
    *p++ = '.';
    std::memcpy(p, mantissa + scale, static_cast<std::size_t>(significant - scale));
    p += significant - scale;
  }
  write_exponent(p, exponent);
}

// n < 10^6 as six digits. n / 10^4 in fixed point with 48 fraction bits,
// rounded up, gives the first two digits; each product by 100 of the
// fraction the next two. Write n = a * 10^4 + b * 100 + c and the factor as
// 2^48 / 10^4 + t with 0 < t <= 1: the error n * t, 100 n t and 10^4 n t
// (at most 10^10) carried by the three fractions stays below what a
// fraction of (b * 100 + c) / 10^4, c / 100 and 0 leaves to 2^48 (at least
// 2^48 / 10^4, more than 2.8 * 10^10), so no digit moves.
inline void write_six_digits(char *out, std::uint64_t n) {
  constexpr int bits = 48;
  constexpr std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  std::uint64_t y = n * ((std::uint64_t{1} << bits) / 10000 + 1);
  std::memcpy(out, digit_pairs + 2 * (y >> bits), 2);
  y = (y & mask) * 100;
  std::memcpy(out + 2, digit_pairs + 2 * (y >> bits), 2);
  y = (y & mask) * 100;
  std::memcpy(out + 4, digit_pairs + 2 * (y >> bits), 2);
}

// n < 10^10 as ten digits: the first six as above, then two pairs.
inline void write_ten_digits(char *out, std::uint64_t n) {
  const std::uint64_t high = n / 10000;
  const auto low = static_cast<unsigned>(n - high * 10000);
  write_six_digits(out, high);
  std::memcpy(out + 6, digit_pairs + 2 * (low / 100), 2);
  std::memcpy(out + 8, digit_pairs + 2 * (low % 100), 2);
}

// The E fields of the programs' layouts in their usual case: a finite value
// other than zero whose digits the integer route decides, an exponent of two
// digits, and room for the zero before the point. False, with nothing
// written, for anything else.
template <int digits, int scale>
[[gnu::always_inline]] inline bool exponent_field_common(char *out, int width, double value) {
  static_assert(scale == 0 || scale == 1);
  constexpr int significant = digits + scale;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t magnitude_bits = bits & ~(std::uint64_t{1} << 63);
  // Zero, infinities and NaNs wrap round or lie above.
  if (magnitude_bits - 1 >= (std::uint64_t{0x7ff} << 52) - 1) {
    return false;
  }
  const auto rounded =
      round_to_significant_digits(std::bit_cast<double>(magnitude_bits), significant);
  if (!rounded) {
    return false;
  }
  const int exponent = rounded->exponent + significant - scale;
  const int negative = static_cast<int>(bits >> 63);
  // [-]0.ddddddE+xx or [-]d.dddddE+xx
  const int length = negative + digits + 2 + 4;
  if (exponent < -99 || exponent > 99 || length > width) {
    return false;
  }
  char *p = out + (width - length);
  blanks_before(out, width, width - length);
  // The sign without a branch on it, since the signs of a table follow no
  // pattern that a branch could be predicted by: a minus that the first
  // character of a positive value covers.
  *p = '-';
  p += negative;
  if constexpr (scale == 0) {
    p[0] = '0';
    p[1] = '.';
    if constexpr (significant == 6) {
      write_six_digits(p + 2, rounded->digits);
    } else if constexpr (significant == 10) {
      write_ten_digits(p + 2, rounded->digits);
    } else {
      write_digits(p + 2, rounded->digits, significant);
    }
  } else {
    // All the digits one column on, then the first back over the point.
    if constexpr (significant == 6) {
      write_six_digits(p + 1, rounded->digits);
    } else {
      write_digits(p + 1, rounded->digits, significant);
    }
    p[0] = p[1];
    p[1] = '.';
  }
  write_exponent(p + digits + 2, exponent);
  return true;
}

template <DigitSource source> void fixed_field(char *out, int width, int digits, double value) {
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
  n = static_cast<int>(
      fixed_digits<source>(field + n, field + sizeof field - 2, magnitude, digits) - field);
  if (digits == 0) {
    field[n++] = '.';
  }
  const int zero_position = negative ? 1 : 0;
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

} // namespace

void edit_exponent(char *out, int width, int digits, int scale, double value) {
  // The shapes of the programs' layouts ("(3E15.6)", "(6(1pe12.5))",
  // "(5e18.10)"), each compiled with its digit count and scale as constants.
  if (scale == 0 && digits == 6) {
    if (exponent_field_common<6, 0>(out, width, value)) {
      return;
    }
  } else if (scale == 1 && digits == 5) {
    if (exponent_field_common<5, 1>(out, width, value)) {
      return;
    }
  } else if (scale == 0 && digits == 10) {
    if (exponent_field_common<10, 0>(out, width, value)) {
      return;
    }
  }
  exponent_field<DigitSource::scaled>(out, width, digits, scale, value);
}

void edit_fixed(char *out, int width, int digits, double value) {
  fixed_field<DigitSource::scaled>(out, width, digits, value);
}

void edit_exponent_by_to_chars(char *out, int width, int digits, int scale, double value) {
  exponent_field<DigitSource::to_chars>(out, width, digits, scale, value);
}

void edit_fixed_by_to_chars(char *out, int width, int digits, double value) {
  fixed_field<DigitSource::to_chars>(out, width, digits, value);
}

} // namespace ssi::detail
