// The real-field conversion that collects a field in standard form,
// [-]digits then e<decimal exponent>, and hands it to std::from_chars (after
// a first try of std::from_chars on the field as it stands). Kept as the
// reference that the one-pass conversion must match value for value and
// flag for flag, and as its yardstick in the benchmarks.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

namespace ssi::reference {

namespace standard_form_detail {

inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// Appends e<exponent> and converts the standard form once.
[[gnu::always_inline]] inline bool convert(char *text, std::size_t length, bool negative,
                                           long mantissa_digits, long decimal_exponent,
                                           double &value) {
  text[length++] = 'e';
  if (decimal_exponent < 0) {
    text[length++] = '-';
  }
  // Written forward: the digits are read back at once by the conversion.
  const long magnitude = decimal_exponent < 0 ? -decimal_exponent : decimal_exponent;
  if (magnitude < 10) {
    text[length++] = static_cast<char>('0' + magnitude);
  } else if (magnitude < 100) {
    text[length++] = static_cast<char>('0' + magnitude / 10);
    text[length++] = static_cast<char>('0' + magnitude % 10);
  } else {
    length = static_cast<std::size_t>(
        std::to_chars(text + length, text + length + 24, magnitude).ptr - text);
  }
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

inline bool parse_real_general(std::string_view field, int digits, int scale, double &value);
inline bool parse_real_standard_form(const char *p, const char *end, std::string_view field,
                                     int digits, int scale, double &value);

// Whether a number that the conversion took whole has a point or an
// exponent letter. The usual places are looked at first: d.ddd and 0.ddd,
// and the letter of a two-digit exponent.
inline bool has_point(const char *begin, const char *end) {
  if (end - begin >= 2 && (begin[1] == '.' || begin[0] == '.')) {
    return true;
  }
  for (const char *p = begin; p < end; ++p) {
    if (*p == '.') {
      return true;
    }
  }
  return false;
}

inline bool has_exponent_letter(const char *begin, const char *end) {
  if (end - begin >= 4 && (end[-4] == 'E' || end[-4] == 'e')) {
    return true;
  }
  for (const char *p = begin; p < end; ++p) {
    if (*p == 'E' || *p == 'e') {
      return true;
    }
  }
  return false;
}

} // namespace standard_form_detail

inline bool parse_real_through_standard_form(std::string_view field, int digits, int scale,
                                             double &value) {
  using standard_form_detail::has_exponent_letter;
  using standard_form_detail::has_point;
  using standard_form_detail::is_digit;
  const char *p = field.data();
  const char *const end = p + field.size();
  while (p < end && *p == ' ') {
    ++p;
  }
  // The field as the writers make it, [-]d.dddddE+xx up to its last column,
  // is converted where it stands when its point leaves no implied decimals
  // and its exponent leaves the scale factor out. One sign at most: the
  // conversion takes a minus but no plus, so a plus is stepped over here.
  const char *q = p < end && *p == '+' ? p + 1 : p;
  const char *r = p < end && (*p == '+' || *p == '-') ? p + 1 : p;
  if (r < end && (is_digit(*r) || *r == '.')) [[likely]] {
    double parsed = 0.0;
    const auto result = std::from_chars(q, end, parsed);
    if (result.ptr == end && result.ec == std::errc{} && (digits == 0 || has_point(r, end)) &&
        (scale == 0 || has_exponent_letter(r, end))) [[likely]] {
      value = parsed;
      return true;
    }
  }
  return standard_form_detail::parse_real_standard_form(p, end, field, digits, scale, value);
}

namespace standard_form_detail {

inline bool parse_real_standard_form(const char *p, const char *end, std::string_view field,
                                     int digits, int scale, double &value) {
  // Otherwise the common shape, [sign]digits[.digits][E|D][sign]digits with
  // nothing after it, is put in standard form in one pass; anything else
  // takes the general road.
  char text[64];
  std::size_t length = 0;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  if (negative) {
    text[length++] = '-';
  }
  constexpr std::size_t most = 40;
  while (p < end && is_digit(*p) && length < most) {
    text[length++] = *p++;
  }
  long after_point = -1;
  if (p < end && *p == '.') {
    const char *fraction = ++p;
    while (p < end && is_digit(*p) && length < most) {
      text[length++] = *p++;
    }
    after_point = p - fraction;
  }
  const auto mantissa_digits = static_cast<long>(length - (negative ? 1 : 0));
  if (mantissa_digits > 0 && length < most) {
    long exponent = 0;
    bool has_exponent = false;
    if (p < end) {
      const char c = *p;
      if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        ++p;
      } else if (c != '+' && c != '-') {
        return parse_real_general(field, digits, scale, value);
      }
      bool exponent_negative = false;
      if (p < end && (*p == '+' || *p == '-')) {
        exponent_negative = *p == '-';
        ++p;
      }
      const char *first = p;
      while (p < end && is_digit(*p) && p - first < 6) {
        exponent = exponent * 10 + (*p++ - '0');
      }
      if (p == first || p != end) {
        return parse_real_general(field, digits, scale, value);
      }
      has_exponent = true;
      if (exponent_negative) {
        exponent = -exponent;
      }
    }
    long decimal_exponent = exponent - (after_point >= 0 ? after_point : digits);
    if (!has_exponent) {
      decimal_exponent -= scale;
    }
    return convert(text, length, negative, mantissa_digits, decimal_exponent, value);
  }
  return parse_real_general(field, digits, scale, value);
}

inline bool parse_real_general(std::string_view field, int digits, int scale, double &value) {
  // Collect the field in standard form, [-]digits then e<decimal exponent>,
  // and convert it once.
  char small[96];
  std::string large;
  char *text = small;
  if (field.size() + 32 > sizeof small) {
    large.resize(field.size() + 32);
    text = large.data();
  }
  const char *p = field.data();
  const char *const end = p + field.size();
  while (p < end && *p == ' ') {
    ++p;
  }
  bool negative = false;
  bool signed_field = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    signed_field = true;
    ++p;
  }
  std::size_t length = 0;
  if (negative) {
    text[length++] = '-';
  }
  const std::size_t first_digit = length;
  bool any_digit = false;
  bool point = false;
  long after_point = 0;
  for (; p < end; ++p) {
    const char c = *p;
    if (static_cast<unsigned char>(c - '0') <= 9) {
      any_digit = true;
      // Leading zeros carry nothing and would only fill the buffer.
      if (c != '0' || length != first_digit) {
        text[length++] = c;
      }
      after_point += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c != ' ') {
      break;
    }
  }
  bool has_exponent = false;
  long exponent = 0;
  if (p < end) {
    char c = *p;
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
      ++p;
      while (p < end && *p == ' ') {
        ++p;
      }
      if (p >= end) {
        return false; // an exponent letter without digits
      }
      c = *p;
    }
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      ++p;
    } else if (static_cast<unsigned char>(c - '0') > 9) {
      return false;
    }
    bool exponent_digit = false;
    for (; p < end; ++p) {
      const char e = *p;
      if (e == ' ') {
        continue;
      }
      if (static_cast<unsigned char>(e - '0') > 9) {
        return false;
      }
      exponent_digit = true;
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
  }
  if (!any_digit) {
    // A blank field reads as zero; a sign, a point or an exponent alone is no number.
    if (signed_field || point || has_exponent) {
      return false;
    }
    value = negative ? -0.0 : 0.0;
    return true;
  }
  if (length == first_digit) {
    value = negative ? -0.0 : 0.0;
    return true;
  }
  const auto mantissa_digits = static_cast<long>(length - first_digit);
  long decimal_exponent = exponent - (point ? after_point : digits);
  if (!has_exponent) {
    decimal_exponent -= scale;
  }
  return convert(text, length, negative, mantissa_digits, decimal_exponent, value);
}

} // namespace standard_form_detail

} // namespace ssi::reference
