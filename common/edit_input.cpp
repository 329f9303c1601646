/*
 * Reads fixed-width text fields as integers, reals and logicals in the manner of Fortran formatted
 * input. Blanks inside a number are skipped, and a blank numeric field is zero. Each parser
 * returns false for a field it refuses and sets value only when it returns true.
 */
#include "edit_input.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace ssi::detail {

bool parse_integer(std::string_view field, std::int64_t &value) {
  std::size_t i = 0;
  const std::size_t n = field.size();
  while (i < n && field[i] == ' ') {
    ++i;
  }
  bool negative = false;
  if (i < n && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  // The negative range reaches one further than the positive: 2^63 against 2^63 - 1.
  const std::uint64_t limit =
      negative ? std::uint64_t{1} << 63 : static_cast<std::uint64_t>(INT64_MAX);
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const char c = field[i];
    if (c == ' ') {
      continue;
    }
    if (c < '0' || c > '9') {
      return false;
    }
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so that magnitude never passes limit. With the positive limit and
    // digit 8 the bound is 922337203685477579, so 9223372036854775808 is refused; with digit 7 it
    // is one higher, and 9223372036854775807 passes.
    if (magnitude > (limit - digit) / 10) {
      return false;
    }
    magnitude = magnitude * 10 + digit;
  }
  // Negating in unsigned arithmetic also covers a magnitude of 2^63, which int64_t cannot hold as
  // a positive number.
  value = negative ? static_cast<std::int64_t>(~magnitude + 1) : static_cast<std::int64_t>(magnitude);
  return true;
}

bool parse_real(std::string_view field, int digits, int scale, double &value) {
  // Collect the field in standard form: digits, then a decimal exponent.
  char small[160];
  std::string large;
  char *text = small;
  // The digits kept never outnumber the field's characters; the 40 extra leave room for the sign,
  // the 'e' and the exponent.
  if (field.size() + 40 > sizeof small) {
    large.resize(field.size() + 40);
    text = large.data();
  }
  std::size_t length = 0;
  std::size_t i = 0;
  const std::size_t n = field.size();
  auto skip_blanks = [&] {
    while (i < n && field[i] == ' ') {
      ++i;
    }
  };
  skip_blanks();
  bool negative = false;
  if (i < n && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  if (negative) {
    text[length++] = '-';
  }
  const std::size_t first_digit = length;
  bool point = false;
  long after_point = 0;
  for (; i < n; ++i) {
    const char c = field[i];
    if (c == ' ') {
      continue;
    }
    if (c >= '0' && c <= '9') {
      // Leading zeros carry no information and would only fill the buffer.
      if (!(c == '0' && length == first_digit)) {
        text[length++] = c;
      }
      if (point) {
        ++after_point;
      }
      continue;
    }
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    break;
  }
  // Count digits seen (zeros included) to know whether there was a mantissa.
  bool any_digit = false;
  // Dropped zeros leave length at first_digit for "0" as for a blank field, so the field itself is
  // searched, up to where the mantissa ended.
  for (std::size_t k = 0; k < i; ++k) {
    if (field[k] >= '0' && field[k] <= '9') {
      any_digit = true;
      break;
    }
  }
  bool has_exponent = false;
  long exponent = 0;
  if (i < n) {
    char c = field[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
      ++i;
      skip_blanks();
      if (i >= n) {
        return false; // an exponent letter without digits
      }
      c = field[i];
    }
    // A signed exponent needs no letter: "1.5+3" reads as 1500.
    if (c == '+' || c == '-' || (c >= '0' && c <= '9')) {
      bool exponent_negative = false;
      if (c == '+' || c == '-') {
        exponent_negative = c == '-';
        ++i;
      }
      bool exponent_digit = false;
      for (; i < n; ++i) {
        const char e = field[i];
        if (e == ' ') {
          continue;
        }
        if (e < '0' || e > '9') {
          return false;
        }
        exponent_digit = true;
        // Further digits are still checked but no longer added, which keeps exponent at 999999 or
        // less, far outside the range of a double.
        if (exponent < 100000) {
          exponent = exponent * 10 + (e - '0');
        }
      }
      if (!exponent_digit) {
        return false;
      }
      has_exponent = true;
      if (exponent_negative) {
        exponent = -exponent;
      }
    } else {
      return false;
    }
  }
  if (!any_digit) {
    // A blank field, or a lone sign, reads as zero; a point or an exponent alone is no number.
    if (point || has_exponent) {
      return false;
    }
    value = negative ? -0.0 : 0.0;
    return true;
  }
  // Only zeros were seen, so text holds no digit to convert; the sign is kept.
  if (length == first_digit) {
    value = negative ? -0.0 : 0.0;
    return true;
  }
  const auto mantissa_digits = static_cast<long>(length - first_digit);
  // A point in the field overrides digits, and an exponent in the field cancels scale. With digits
  // 2 and scale 0, "12345" becomes 12345e-2, or 123.45, while "1.5E3" becomes 15e2.
  long decimal_exponent = exponent - (point ? after_point : digits);
  if (!has_exponent) {
    decimal_exponent -= scale;
  }
  text[length++] = 'e';
  const auto written = std::to_chars(text + length, text + length + 24, decimal_exponent);
  length = static_cast<std::size_t>(written.ptr - text);
  double parsed = 0.0;
  const auto result = std::from_chars(text, text + length, parsed);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small underflows to zero; too large is no number we can hold.
    if (decimal_exponent + mantissa_digits < 0) {
      value = negative ? -0.0 : 0.0;
      return true;
    }
    return false;
  }
  if (result.ec != std::errc{}) {
    return false;
  }
  value = parsed;
  return true;
}

bool parse_logical(std::string_view field, bool &value) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') {
    ++i;
  }
  if (i < field.size() && field[i] == '.') {
    ++i;
  }
  if (i >= field.size()) {
    return false;
  }
  // Only the first letter after the optional point counts; "T", ".TRUE." and "true" read alike,
  // and what follows is not checked.
  const char c = field[i];
  if (c == 'T' || c == 't') {
    value = true;
    return true;
  }
  if (c == 'F' || c == 'f') {
    value = false;
    return true;
  }
  return false;
}

} // namespace ssi::detail
