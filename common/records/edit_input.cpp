#include "edit_input.h"

#include <bit>
#include <cfenv>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#if SSI_WITH_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

#include "read_failure.h"
#include "short_real_fields.h"

namespace ssi::detail {

using namespace real_fields;

namespace {
// A field that does not convert is noted for the refusal that may follow;
// out of line, so that the conversions keep their own shape.
[[gnu::cold, gnu::noinline]] bool refuse_field(ItemKind kind, std::string_view field) {
  note_malformed(kind, field);
  return false;
}
} // namespace

bool parse_integer(std::string_view field, std::int64_t &value) {
  std::size_t i = 0;
  const std::size_t n = field.size();
  while (i < n && field[i] == ' ') {
    ++i;
  }
  bool negative = false;
  bool signed_field = false;
  if (i < n && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    signed_field = true;
    ++i;
  }
  const std::uint64_t limit =
      negative ? std::uint64_t{1} << 63 : static_cast<std::uint64_t>(INT64_MAX);
  std::uint64_t magnitude = 0;
  bool any_digit = false;
  for (; i < n; ++i) {
    const char c = field[i];
    if (c == ' ') {
      continue;
    }
    if (c < '0' || c > '9') {
      return refuse_field(ItemKind::integer, field);
    }
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) {
      return refuse_field(ItemKind::integer, field);
    }
    magnitude = magnitude * 10 + digit;
    any_digit = true;
  }
  // A blank field is zero; a sign needs a digit after it.
  if (signed_field && !any_digit) {
    return refuse_field(ItemKind::integer, field);
  }
  value =
      negative ? static_cast<std::int64_t>(~magnitude + 1) : static_cast<std::int64_t>(magnitude);
  return true;
}

namespace {

inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

constexpr std::uint64_t largest_exact_mantissa = std::uint64_t{1} << 53;
// As many significant digits as a 64-bit integer always holds.
constexpr int kept_digits = 19;
// Exponent digits stop counting once the exponent passes this bound: any
// value past it is far out of range.
constexpr long exponent_bound = 100000;

// A number as read from its field: mantissa times ten to the power.
struct DecimalNumber {
  std::uint64_t mantissa = 0;
  std::int64_t power = 0;
  bool negative = false;
  int significant_digits = 0;   // those in the mantissa, at most kept_digits
  std::int64_t digits_past = 0; // significant digits past those, left out of the mantissa
  bool nonzero_digit_past = false;
};

// Takes one digit of the mantissa.
[[gnu::always_inline]] inline void take_digit(DecimalNumber &number, char c) {
  const auto digit = static_cast<std::uint64_t>(c - '0');
  if (number.significant_digits < kept_digits) {
    number.mantissa = number.mantissa * 10 + digit;
    number.significant_digits += number.mantissa != 0 ? 1 : 0;
    return;
  }
  ++number.digits_past;
  number.nonzero_digit_past |= digit != 0;
}

enum class Conversion { done, too_large, undecided };

// The digits of the field, in standard form: sign, every significant digit,
// no point, and the exponent that goes with them. A field of up to a few
// hundred characters is put in standard form on the stack; a longer one
// (rarely met, never written by our writers) pays for the heap.
class StandardForm {
public:
  StandardForm(std::string_view field, const DecimalNumber &number) {
    // No more digits than the field has characters; a sign, the letter and
    // a 64-bit exponent besides.
    const std::size_t most = field.size() + 24;
    if (most > sizeof local_) {
      heap_.resize(most);
    }
    char *const start = heap_.empty() ? local_ : heap_.data();
    char *out = start;
    if (number.negative) {
      *out++ = '-';
    }
    char *const first_digit = out;
    const char *p = field.data();
    const char *const end = p + field.size();
    while (p < end && (*p == ' ' || *p == '+' || *p == '-')) {
      ++p;
    }
    bool point = false;
    for (; p < end; ++p) {
      if (is_digit(*p)) {
        if (*p != '0' || out > first_digit) {
          *out++ = *p;
        }
      } else if (*p == '.' && !point) {
        point = true;
      } else if (*p != ' ') {
        break;
      }
    }
    digit_count_ = out - first_digit;
    *out++ = 'e';
    out = std::to_chars(out, start + most, number.power - number.digits_past).ptr;
    text_ = std::string_view(start, static_cast<std::size_t>(out - start));
  }
  StandardForm(const StandardForm &) = delete;
  StandardForm &operator=(const StandardForm &) = delete;

  std::string_view text() const { return text_; }
  std::int64_t digit_count() const { return digit_count_; }

private:
  char local_[384];
  std::string heap_;
  std::string_view text_;
  std::int64_t digit_count_ = 0;
};

// Every digit of the field to the full conversion of the standard library.
Conversion convert_standard_form(std::string_view field, const DecimalNumber &number,
                                 double &value) {
  const StandardForm form(field, number);
  const std::string_view text = form.text();
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range either way: tiny values are zero.
    if (number.power - number.digits_past + form.digit_count() < 0) {
      value = number.negative ? -0.0 : 0.0;
      return Conversion::done;
    }
    return Conversion::too_large;
  }
  return Conversion::done;
}

#if SSI_WITH_FAST_FLOAT

// The correctly rounded double nearest mantissa * 10^power. Where both are
// small enough, one multiplication or division by an exact power of ten
// rounds once, hence correctly; otherwise the 128-bit product of the
// mantissa with the power of five decides, integers only. A dropped
// nonzero digit leaves the value between mantissa and mantissa + 1: when
// both round alike, that is the answer.
Conversion convert(const DecimalNumber &number, double &value) {
  if (number.mantissa <= largest_exact_mantissa && !number.nonzero_digit_past &&
      number.power >= -largest_exact_power && number.power <= largest_exact_power) {
    value = exact_product(number.negative, number.mantissa, number.power);
    return Conversion::done;
  }
  using Binary = fast_float::binary_format<double>;
  const fast_float::adjusted_mantissa rounded =
      fast_float::compute_float<Binary>(number.power, number.mantissa);
  if (rounded.power2 < 0) {
    return Conversion::undecided;
  }
  if (number.nonzero_digit_past &&
      rounded != fast_float::compute_float<Binary>(number.power, number.mantissa + 1)) {
    return Conversion::undecided;
  }
  if (rounded.power2 == Binary::infinite_power()) {
    return Conversion::too_large;
  }
  // Too small a value is zero, with its sign.
  fast_float::to_float(number.negative, rounded, value);
  return Conversion::done;
}

// The rare number that its first 19 digits or the product above leave
// undecided: every digit of the field, in standard form, to the full
// conversion.
[[gnu::noinline]] Conversion convert_every_digit(std::string_view field,
                                                 const DecimalNumber &number, double &value) {
  return convert_standard_form(field, number, value);
}

#else

// Without fast_float: what the exact product does not decide goes whole to
// the standard library's conversion, which rounds correctly too, so the
// value is the same. The product with the power of five that it stands
// for uses integers only and raises no floating-point flag: neither does
// this road, whatever the library's conversion does inside.
Conversion convert(const DecimalNumber &number, double &value) {
  if (number.mantissa <= largest_exact_mantissa && !number.nonzero_digit_past &&
      number.power >= -largest_exact_power && number.power <= largest_exact_power) {
    value = exact_product(number.negative, number.mantissa, number.power);
    return Conversion::done;
  }
  if (number.mantissa == 0) {
    // Zero digits: zero with its sign, whatever the exponent.
    value = number.negative ? -0.0 : 0.0;
    return Conversion::done;
  }
  return Conversion::undecided;
}

[[gnu::noinline]] Conversion convert_every_digit(std::string_view field,
                                                 const DecimalNumber &number, double &value) {
  const int raised_before = std::fetestexcept(FE_ALL_EXCEPT);
  const Conversion conversion = convert_standard_form(field, number, value);
  if (const int raised = std::fetestexcept(FE_ALL_EXCEPT) & ~raised_before; raised != 0)
      [[unlikely]] {
    std::feclearexcept(raised);
  }
  return conversion;
}

#endif

bool convert_or_refuse(std::string_view field, const DecimalNumber &number, double &value) {
  Conversion conversion = convert(number, value);
  if (conversion == Conversion::undecided) [[unlikely]] {
    conversion = convert_every_digit(field, number, value);
  }
  return conversion == Conversion::done || refuse_field(ItemKind::real, field);
}

// The floating-point flags a run raised are part of what it reports at a
// stop, so a field raises the flags that converting it in two steps raises:
// its leading plain part first (the plain number up to the first character
// that does not fit), then the whole. A field that is plain as a whole, with
// nothing implied, is converted once; any other (blanks inside, a D or Q or
// bare-sign exponent, implied decimals, the scale factor in force, anything
// malformed) raises here what its leading part raises. Only a division or
// multiplication by an exact power of ten can raise any (inexact); the other
// roads use integers only.
[[gnu::noinline]] void raise_flags_of_leading_number(const char *p, const char *end) {
  if (p < end && *p == '-') {
    ++p;
  }
  DecimalNumber number;
  bool any_digit = false;
  for (; p < end && is_digit(*p); ++p) {
    take_digit(number, *p);
    any_digit = true;
  }
  if (p < end && *p == '.') {
    for (++p; p < end && is_digit(*p); ++p) {
      take_digit(number, *p);
      --number.power;
      any_digit = true;
    }
  }
  if (!any_digit) {
    return;
  }
  number.power += number.digits_past;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char *q = p + 1;
    bool exponent_negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
      exponent_negative = *q == '-';
      ++q;
    }
    std::int64_t exponent = 0;
    for (; q < end && is_digit(*q); ++q) {
      if (exponent < 0x10000000) {
        exponent = exponent * 10 + (*q - '0');
      }
    }
    number.power += exponent_negative ? -exponent : exponent;
  }
  if (number.digits_past == 0 && number.mantissa <= largest_exact_mantissa &&
      number.power >= -largest_exact_power && number.power <= largest_exact_power) {
    volatile double result = static_cast<double>(number.mantissa);
    if (number.power < 0) {
      result = result / exact_powers_of_ten[-number.power];
    } else {
      result = result * exact_powers_of_ten[number.power];
    }
  }
}

// Eight characters at once: how many digits lead them, and their value.
// A byte is a digit when its high half is 3 and stays 3 with 6 added; a carry
// out of a byte only reaches the bytes after it, past the first non-digit.
struct DigitRun {
  int length;
  std::uint64_t value;
};

[[gnu::always_inline]] inline DigitRun leading_digits(const char *p) {
  const std::uint64_t word = load_word(p);
  constexpr std::uint64_t threes = 0x3030303030303030;
  const std::uint64_t non_digits = non_digit_bytes(word);
  const int length = non_digits == 0 ? 8 : std::countr_zero(non_digits) / 8;
  if (length == 0) {
    return {0, 0};
  }
  // The digits to the top bytes, zeros before them.
  return {length, combine_digit_bytes((word - threes) << (8 * (8 - length)))};
}

// Digits from p on, into the mantissa; returns where they end. Past 19 digits
// the mantissa wraps, and the caller, who counts them, looks no further at it.
[[gnu::always_inline]] inline const char *take_digits(const char *p, const char *end,
                                                      std::uint64_t &mantissa) {
  while (end - p >= 8) {
    const DigitRun run = leading_digits(p);
    mantissa = mantissa * integer_powers_of_ten[run.length] + run.value;
    p += run.length;
    if (run.length < 8) {
      return p;
    }
  }
  while (p < end && is_digit(*p)) {
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
  }
  return p;
}

bool parse_real_general(std::string_view field, int digits, int scale, double &value);
} // namespace

// A field of neither shape of the big files.
bool parse_real_other_shapes(std::string_view field, int digits, int scale, double &value) {
  // One pass over the plain form, [sign]digits[.digits][E[sign]digits] up to
  // the last column with at most 19 digits, as the writers make it; anything
  // else takes the general road.
  const char *p = field.data();
  const char *const end = p + field.size();
  while (p < end && *p == ' ') {
    ++p;
  }
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  // Nineteen digits cannot overflow 64 bits; the count is checked below.
  std::uint64_t mantissa = 0;
  const char *const first = p;
  // Before the point, mostly a digit or two: one at a time.
  while (p < end && is_digit(*p)) {
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p++ - '0');
  }
  bool point = false;
  std::int64_t after_point = 0;
  std::int64_t leading_zeros = 0;
  if (p < end && *p == '.') {
    point = true;
    const char *const fraction = ++p;
    // Zeros that lead the number count as decimals, not as digits.
    if (mantissa == 0) {
      while (p < end && *p == '0') {
        ++p;
      }
    }
    leading_zeros = p - fraction;
    p = take_digits(p, end, mantissa);
    after_point = p - fraction;
  }
  const bool any_digit = p - first > (point ? 1 : 0);
  const std::int64_t digit_count = (p - first) - (point ? 1 : 0) - leading_zeros;
  bool exponent_letter = false;
  long exponent = 0;
  if (p < end && (*p == 'E' || *p == 'e')) {
    exponent_letter = true;
    ++p;
    bool exponent_negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
      exponent_negative = *p == '-';
      ++p;
    }
    const char *const exponent_first = p;
    while (p < end && is_digit(*p)) {
      if (exponent < exponent_bound) {
        exponent = exponent * 10 + (*p - '0');
      }
      ++p;
    }
    if (p == exponent_first) {
      return parse_real_general(field, digits, scale, value);
    }
    exponent = exponent_negative ? -exponent : exponent;
  }
  // The plain form takes the number as it stands only when it leaves no
  // implied decimals (a point is there) and no scale factor (an exponent is).
  if (p != end || !any_digit || digit_count > kept_digits || (digits != 0 && !point) ||
      (scale != 0 && !exponent_letter)) [[unlikely]] {
    return parse_real_general(field, digits, scale, value);
  }
  const std::int64_t power = exponent - after_point;
  if (mantissa <= largest_exact_mantissa && power >= -largest_exact_power &&
      power <= largest_exact_power) [[likely]] {
    value = exact_product(negative, mantissa, power);
    return true;
  }
  DecimalNumber number;
  number.mantissa = mantissa;
  number.power = power;
  number.negative = negative;
  return convert_or_refuse(field, number, value);
}

namespace {

// Any field the plain form does not take: blanks anywhere are skipped, the
// exponent may be E, D or Q, or a bare sign, with blanks around its digits.
bool parse_real_general(std::string_view field, int digits, int scale, double &value) {
  const char *p = field.data();
  const char *const end = p + field.size();
  while (p < end && *p == ' ') {
    ++p;
  }
  const char *const signed_start = p < end && (*p == '+' || *p == '-') ? p + 1 : p;
  if (signed_start < end && (is_digit(*signed_start) || *signed_start == '.')) {
    raise_flags_of_leading_number(p < end && *p == '+' ? p + 1 : p, end);
  }
  DecimalNumber number;
  bool signed_field = false;
  if (p < end && (*p == '+' || *p == '-')) {
    number.negative = *p == '-';
    signed_field = true;
    ++p;
  }
  bool any_digit = false;
  bool point = false;
  std::int64_t after_point = 0;
  for (; p < end; ++p) {
    const char c = *p;
    if (is_digit(c)) {
      any_digit = true;
      take_digit(number, c);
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
        return refuse_field(ItemKind::real, field); // an exponent letter without digits
      }
      c = *p;
    }
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      ++p;
    } else if (!is_digit(c)) {
      return refuse_field(ItemKind::real, field);
    }
    bool exponent_digit = false;
    for (; p < end; ++p) {
      const char e = *p;
      if (e == ' ') {
        continue;
      }
      if (!is_digit(e)) {
        return refuse_field(ItemKind::real, field);
      }
      exponent_digit = true;
      if (exponent < exponent_bound) {
        exponent = exponent * 10 + (e - '0');
      }
    }
    if (!exponent_digit) {
      return refuse_field(ItemKind::real, field);
    }
    has_exponent = true;
    if (exponent_negative) {
      exponent = -exponent;
    }
  }
  if (!any_digit) {
    // A blank field reads as zero; a sign, a point or an exponent alone is no number.
    if (signed_field || point || has_exponent) {
      return refuse_field(ItemKind::real, field);
    }
    value = 0.0;
    return true;
  }
  number.power = exponent - (point ? after_point : digits) + number.digits_past;
  if (!has_exponent) {
    number.power -= scale;
  }
  return convert_or_refuse(field, number, value);
}

} // namespace

bool parse_logical(std::string_view field, bool &value) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') {
    ++i;
  }
  if (i < field.size() && field[i] == '.') {
    ++i;
  }
  if (i >= field.size()) {
    return refuse_field(ItemKind::logical, field);
  }
  const char c = field[i];
  if (c == 'T' || c == 't') {
    value = true;
    return true;
  }
  if (c == 'F' || c == 'f') {
    value = false;
    return true;
  }
  return refuse_field(ItemKind::logical, field);
}

} // namespace ssi::detail
