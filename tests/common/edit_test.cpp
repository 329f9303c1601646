// Numeric editing, one field at a time, in and out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "records/edit_input.h"
#include "records/edit_output.h"

namespace ssi::detail {
namespace {

// Checks the editing of single numbers into fixed-width columns and the parsing of such columns
// back into numbers. On the way out, three helpers fill a buffer of exactly w characters with
// question marks, let the editor write over it and append a semicolon, so that an untouched column
// or a wrong padding shows in the comparison. On the way in, tables pair the text of a field with
// whether it is accepted and the value it gives. A number too wide for its field comes out as
// stars, whereas a malformed field is reported through the returned flag.
std::string integer_field(int w, int m, std::int64_t v) {
  std::string out(static_cast<std::size_t>(w), '?');
  edit_integer(out.data(), w, m, v);
  return out + ';';
}
// The scale factor k moves the point: 1.0 starts 0.100000E+01 with k = 0, while 1.2345 gives
// 1.23450E+00 with k = 1.
std::string exponent_field(int w, int d, int k, double v) {
  std::string out(static_cast<std::size_t>(w), '?');
  edit_exponent(out.data(), w, d, k, v);
  return out + ';';
}
std::string fixed_field(int w, int d, double v) {
  std::string out(static_cast<std::size_t>(w), '?');
  edit_fixed(out.data(), w, d, v);
  return out + ';';
}

TEST(EditOutput, Integers) {
  struct Case {
    int w, m;
    std::int64_t v;
    const char *out;
  };
  // m is the least number of digits, the sign not counted: -7 with m = 3 becomes -007, then one
  // blank fills the five columns. Zero with m = 0 has no digit at all and leaves the field blank.
  const Case cases[] = {
      {2, 2, 0, "00;"},
      {2, 2, 12, "12;"},
      {2, 2, 7, "07;"},
      {5, 1, -42, "  -42;"},
      {3, 1, 1000, "***;"},
      {3, 1, -100, "***;"},
      {4, 0, 0, "    ;"},
      {5, 3, -7, " -007;"},
      {20, 1, std::numeric_limits<std::int64_t>::min(), "-9223372036854775808;"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(integer_field(c.w, c.m, c.v), c.out) << "I" << c.w << "." << c.m << " of " << c.v;
  }
}

// Each digit count, at the width that just holds it and one column short.
TEST(EditOutput, IntegersAtEveryDigitCount) {
  // Holds 10 to the power digits - 1, the smallest number with that many digits.
  std::int64_t power = 1;
  for (int digits = 1; digits <= 19; ++digits) {
    const std::int64_t below = power - 1; // digits - 1 nines (0 for one digit)
    // In the first round below is 0, and so is its negative, so both give the one-character text
    // 0.
    for (const std::int64_t v : {below, -below, power, -power}) {
      const std::string text = std::to_string(v);
      const auto w = static_cast<int>(text.size());
      std::string fits(1, ' ');
      fits.append(text).push_back(';');
      std::string short_by_one(text.size() - 1, '*');
      short_by_one.push_back(';');
      EXPECT_EQ(integer_field(w + 1, 1, v), fits);
      // For a one-character text the width is 0, and nothing but the semicolon is expected.
      EXPECT_EQ(integer_field(w - 1, 1, v), short_by_one) << v;
    }
    // The last round uses 10^18; one more factor of ten would overflow 64 bits, whose largest
    // value is about 9.22 x 10^18.
    if (digits < 19) {
      power *= 10;
    }
  }
  EXPECT_EQ(integer_field(20, 1, std::numeric_limits<std::int64_t>::max()),
            " 9223372036854775807;");
}

TEST(EditOutput, ExponentForms) {
  struct Case {
    int w, d, k;
    double v;
    const char *out;
  };
  // The sign is never dropped to make room, unlike the zero before the point: -.100000E+01 takes
  // 12 characters, so -1.0 in 11 columns gives stars. Infinity is spelled out in 8 columns and
  // shortened to Inf in 4.
  const Case cases[] = {
      {15, 6, 0, 1.0, "   0.100000E+01;"},
      {15, 6, 0, -2.5, "  -0.250000E+01;"},
      {15, 6, 0, 0.0, "   0.000000E+00;"},
      {15, 6, 0, -0.0, "  -0.000000E+00;"},
      {12, 5, 1, 1.2345, " 1.23450E+00;"},
      {12, 5, 1, 0.0, " 0.00000E+00;"},
      {12, 5, 1, -1.5e-7, "-1.50000E-07;"},
      // Three-digit exponents drop the E.
      {15, 6, 0, 1.23456e99, "   0.123456+100;"},
      {12, 5, 1, 1e-100, " 1.00000-100;"},
      {15, 6, 0, 4.9e-324, "   0.494066-323;"},
      // Rounding carries into the exponent.
      {15, 6, 0, 9.9999996, "   0.100000E+02;"},
      // The zero before the point goes when there is no room for it.
      {11, 6, 0, 1.0, ".100000E+01;"},
      {12, 6, 0, -1.0, "-.100000E+01;"},
      {11, 6, 0, -1.0, "***********;"},
      // Ties go as the exact binary value dictates.
      {9, 2, 0, 0.125, " 0.12E+00;"},
      {9, 2, 0, 0.375, " 0.38E+00;"},
      {8, 1, 0, std::numeric_limits<double>::infinity(), "Infinity;"},
      {4, 1, 0, -std::numeric_limits<double>::infinity(), "-Inf;"},
      {5, 1, 0, std::nan(""), "  NaN;"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(exponent_field(c.w, c.d, c.k, c.v), c.out)
        << c.k << "PE" << c.w << "." << c.d << " of " << c.v;
  }
}

TEST(EditOutput, FixedForms) {
  struct Case {
    int w, d;
    double v;
    const char *out;
  };
  // 0.125 and 0.375 are exact in binary, so two decimals make true ties, which go to the even
  // digit: 0.12 and 0.38. A negative value that rounds to zero keeps its sign, as -0.001 does in
  // -0.00.
  const Case cases[] = {
      {12, 5, 50.0, "    50.00000;"}, {12, 5, 0.5, "     0.50000;"},
      {5, 2, 0.125, " 0.12;"},        {5, 2, 0.375, " 0.38;"},
      {5, 2, -0.001, "-0.00;"},       {4, 3, 0.5, ".500;"},
      {5, 3, -0.5, "-.500;"},         {4, 3, -0.5, "****;"},
      {8, 1, 1234.56, "  1234.6;"},   {4, 0, 12.0, " 12.;"},
      {3, 1, 123.0, "***;"},          {13, 5, -0.0, "     -0.00000;"},
      {5, 1, 1e300, "*****;"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(fixed_field(c.w, c.d, c.v), c.out) << "F" << c.w << "." << c.d << " of " << c.v;
  }
}

TEST(EditInput, Integers) {
  struct Case {
    const char *field;
    bool ok;
    std::int64_t v;
  };
  // Blanks count for nothing wherever they stand, so " - 1 2" is -12 and a blank field is 0. The
  // most negative 64-bit value must be accepted although its magnitude is one above the largest
  // positive one.
  const Case cases[] = {
      {"   12", true, 12},
      {"12                  ", true, 12},
      {"", true, 0},
      {"     ", true, 0},
      {" - 1 2", true, -12},
      {"+7", true, 7},
      {"1.5", false, 0},
      {"12a", false, 0},
      {"99999999999999999999", false, 0},
      {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
      // A sign needs a digit after it.
      {"-", false, 0},
      {"  +  ", false, 0},
      {"+-1", false, 0},
      {"--1", false, 0},
  };
  for (const Case &c : cases) {
    // No accepted case expects -1, so a parser that reports success without storing a value is
    // caught.
    std::int64_t v = -1;
    EXPECT_EQ(parse_integer(c.field, v), c.ok) << "'" << c.field << "'";
    if (c.ok) {
      EXPECT_EQ(v, c.v) << "'" << c.field << "'";
    }
  }
}

TEST(EditInput, Reals) {
  struct Case {
    const char *field;
    int d, k;
    bool ok;
    double v;
  };
  // d counts only when the field has no point: 1234567 with d = 6 is 1.234567, and 1234E2 with d =
  // 2 is 12.34 times 100. Too large an exponent is refused, but too small a one gives zero.
  const Case cases[] = {
      {"   0.100000E+01", 6, 0, true, 1.0},
      {"2.5E3", 0, 0, true, 2500.0},
      {"15", 0, 0, true, 15.0},
      {"1234567", 6, 0, true, 1.234567}, // the last d digits are decimals
      {"1234E2", 2, 0, true, 1234.0},    // ... also before an exponent
      {"1.5", 5, 1, true, 0.15},         // 1P without exponent divides by ten
      {" 1.50000E+00", 5, 1, true, 1.5}, // ... not with one
      {"1.5D-2", 0, 0, true, 0.015},
      {"1.5-2", 0, 0, true, 0.015},      // a bare sign starts the exponent
      {"-1 . 5 e 1", 0, 0, true, -15.0}, // blanks are ignored
      {"", 6, 0, true, 0.0},
      {"    ", 6, 0, true, 0.0},
      {"0.005", 0, 0, true, 0.005},
      {"0.1", 0, 0, true, 0.1},
      {"1.5E", 0, 0, false, 0},
      {"1.5E+", 0, 0, false, 0},
      {"abc", 0, 0, false, 0},
      {"1.2.3", 0, 0, false, 0},
      {".", 0, 0, false, 0},
      {"1e999", 0, 0, false, 0},
      {"1e-999", 0, 0, true, 0.0},
      // One sign at most, and a digit with it.
      {"-", 0, 0, false, 0},
      {"+", 0, 0, false, 0},
      {"          -", 5, 1, false, 0}, // a 1PE12.5 column
      {"   -   ", 6, 0, false, 0},
      {"+-1", 0, 0, false, 0},
      {"-+1", 0, 0, false, 0},
      {" +-1.0000E+00", 5, 1, false, 0}, // a fixed column filled to its edge
      {"--1.5", 0, 0, false, 0},
      {"-.", 0, 0, false, 0},
      {"+.5", 0, 0, true, 0.5},
      {"-.5", 0, 0, true, -0.5},
      {" -1.00000E+00", 5, 1, true, -1.0},
      {" +1.00000E+00", 5, 1, true, 1.0},
  };
  for (const Case &c : cases) {
    double v = -1.0;
    EXPECT_EQ(parse_real(c.field, c.d, c.k, v), c.ok) << "'" << c.field << "'";
    if (c.ok) {
      // The comparison is exact, so fields such as 0.1 must give the very double that the compiler
      // makes of the same literal.
      EXPECT_EQ(v, c.v) << "'" << c.field << "'";
    }
  }
}

} // namespace
} // namespace ssi::detail
