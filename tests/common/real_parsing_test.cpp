// Real fields converted in one pass against the conversion through the
// standard form and std::from_chars: the same fields refused, the same bits
// for every value, the same floating-point flags raised (a run reports them at
// its stop).
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <random>
#include <string>

#include "records/edit_input.h"
#include "standard_form_real_parser.h"

namespace ssi::detail {
namespace {

constexpr int watched_flags = FE_INEXACT | FE_UNDERFLOW | FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;

struct Outcome {
  bool accepted = false;
  std::uint64_t bits = 0;
  int flags = 0;
  bool operator==(const Outcome &) const = default;
};

std::string describe(const Outcome &outcome) {
  std::string text = outcome.accepted
                         ? "value " + std::to_string(std::bit_cast<double>(outcome.bits)) +
                               " bits " + std::to_string(outcome.bits)
                         : std::string("refused");
  text += (outcome.flags & FE_INEXACT) != 0 ? " inexact" : "";
  text += (outcome.flags & FE_UNDERFLOW) != 0 ? " underflow" : "";
  text += (outcome.flags & FE_OVERFLOW) != 0 ? " overflow" : "";
  text += (outcome.flags & FE_INVALID) != 0 ? " invalid" : "";
  return text;
}

// Out of line, so that no floating-point operation moves across the reading
// of the flags.
[[gnu::noinline]] Outcome through_standard_form(std::string_view field, int digits, int scale) {
  double value = 0.0;
  std::feclearexcept(FE_ALL_EXCEPT);
  const bool accepted = reference::parse_real_through_standard_form(field, digits, scale, value);
  const int flags = std::fetestexcept(watched_flags);
  return {accepted, accepted ? std::bit_cast<std::uint64_t>(value) : 0, flags};
}

[[gnu::noinline]] Outcome in_one_pass(std::string_view field, int digits, int scale) {
  double value = 0.0;
  std::feclearexcept(FE_ALL_EXCEPT);
  const bool accepted = parse_real(field, digits, scale, value);
  const int flags = std::fetestexcept(watched_flags);
  return {accepted, accepted ? std::bit_cast<std::uint64_t>(value) : 0, flags};
}

void expect_same(std::string_view field, int digits, int scale) {
  const Outcome expected = through_standard_form(field, digits, scale);
  const Outcome actual = in_one_pass(field, digits, scale);
  EXPECT_EQ(actual, expected) << "field '" << field << "' d=" << digits << " k=" << scale
                              << "\n  expected: " << describe(expected)
                              << "\n  actual:   " << describe(actual);
}

TEST(RealParsing, SameAsStandardFormOverTable) {
  struct Case {
    const char *field;
    int digits, scale;
  };
  const Case cases[] = {
      // The shapes the programs write and read back.
      {" 1.23456E+05", 5, 1},
      {"-9.87654E-03", 5, 1},
      {"  0.123456E+01", 6, 0},
      {"  -0.25", 2, 0},
      {"0.10000000000000001", 0, 0},
      {"1.2345678901234567E+020", 0, 0},
      {"-1.0000000000000000E-300", 0, 0},
      {"        3.14159265358979", 0, 0},
      // Exact and inexact through the multiplication or division by 10^n.
      {"1", 0, 0},
      {"1.5", 0, 0},
      {"0.1", 0, 0},
      {"1e22", 0, 0},
      {"1e23", 0, 0},
      {"9e22", 0, 0},
      {"1e-22", 0, 0},
      {"1e-23", 0, 0},
      {"9007199254740992", 0, 0},
      {"9007199254740993", 0, 0},
      {"90071992547409921", 0, 0},
      {"123e25", 0, 0},
      // Implied decimals and the scale factor.
      {"12345", 2, 0},
      {"12345E-3", 2, 0},
      {"  1 2 3", 1, 0},
      {"1.5", 0, 1},
      {"1.5", 0, -1},
      {"1.1", 0, -1},
      {"15", 3, 2},
      {"1.5E2", 3, 2},
      {"1.5D2", 0, 2},
      // Where the leading plain part and the whole number raise different flags.
      {"9E22", 1, 0},
      {"1E-22", 1, 0},
      {"1.1 ", 0, 0},
      {"0.3D0", 0, 0},
      {"0.3+1", 0, 0},
      {"0.3 E1", 0, 0},
      {"0.3Q1", 0, 0},
      {"0.1X", 0, 0},
      {"0.1.2", 0, 0},
      {"0.1E", 0, 0},
      {"0.1E+", 0, 0},
      {"1.1-", 0, 0},
      {"+0.1 1", 0, 0},
      // Blanks, signs and zeros.
      {"", 0, 0},
      {"      ", 3, 1},
      {"-0", 0, 0},
      {"-0.0E+00", 0, 0},
      {"- 0", 0, 0},
      {"+ 1.5", 0, 0},
      {"1.5E- 3", 0, 0},
      {"1.5E 3", 0, 0},
      {"0e999999", 0, 0},
      {"-0.000e-999", 0, 0},
      {"000000000000000000000000000000000000000000001.5", 0, 0},
      {"0.0000000000000000000000000000000000000000000015", 0, 0},
      // Lone signs, points and letters.
      {"+", 0, 0},
      {"-", 0, 0},
      {".", 0, 0},
      {"-.", 0, 0},
      {"E5", 0, 0},
      {"+E5", 0, 0},
      {".E5", 0, 0},
      {"+-1", 0, 0},
      {"--1", 0, 0},
      {"1..5", 0, 0},
      {"1,5", 0, 0},
      {"inf", 0, 0},
      {"nan", 0, 0},
      {"-infinity", 0, 0},
      {"0x1p3", 0, 0},
      {"1e5x", 0, 0},
      {"1E+5 0", 0, 0},
      // Subnormals, underflow to zero, overflow refused.
      {"1e-310", 0, 0},
      {"4.9406564584124654E-324", 0, 0},
      {"2.4703282292062327e-324", 0, 0},
      {"2.4703282292062328e-324", 0, 0},
      {"-1e-400", 0, 0},
      {"1e-400", 2, 0},
      {"2.2250738585072011e-308", 0, 0},
      {"2.2250738585072012e-308", 0, 0},
      {"1.7976931348623157e308", 0, 0},
      {"1.7976931348623159e308", 0, 0},
      {"1e309", 0, 0},
      {"-1e999999", 0, 0},
      {"1e1234567", 0, 0},
      {"1 e1234567", 0, 0},
      // Mantissas past 19 digits: cut with and without nonzero digits, and
      // the halfway cases that the first 19 digits cannot settle.
      {"12345678901234567890123", 0, 0},
      {"1234567890123456789.0000", 0, 0},
      {"10000000000000000000000", 0, 0},
      {"1.00000000000000000000000000", 0, 0},
      {"9007199254740993.0000000000000000000000001", 0, 0},
      {"9007199254740993", 0, 0},
      {"9007199254740992.9999999999999999999999999", 0, 0},
      {"2."
       "4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818"
       "0817996189898282347722858865463328355177969898199387398005390939063150356595155702263922908"
       "5839244910518443593180284993653615250031937045767824921936562366986365848075700158576926990"
       "3706311928279558551332927834338409351978015531246597263579574622766465272827220056374006485"
       "4999770965994704540208281662262378573934507363390079677619305775067401763246736009689513405"
       "3553745851666113422376667860416215968046191446729184030053005753084904876539171138659164623"
       "9524912623653881879636239373280423891018672348497668235089863388587925628302755995657524455"
       "5072551893136908362547791869486679949683240497058210285131854513962138377228261454376934125"
       "320985913276672363281255e-324",
       0, 0},
      {"  1  .  5  E  +  0  3  ", 0, 0},
  };
  for (const Case &c : cases) {
    expect_same(c.field, c.digits, c.scale);
  }
}

// The shapes of the big files, " -1.73499E-01" (1PE12.5) and
// "  -0.352334E+03" (E15.6), are recognised whole; these rows sit on the
// edges of that recognition and must come out as any other field does.
TEST(RealParsing, SameAsStandardFormAtTheEdgesOfTheFileShapes) {
  struct Case {
    const char *field;
    int digits, scale;
  };
  const Case cases[] = {
      // The shapes themselves, each sign, zeros of both signs.
      {" 1.23456E+05", 5, 1},
      {"-1.73499E-01", 5, 1},
      {"+1.73499E-01", 5, 1},
      {" 0.00000E+00", 5, 1},
      {"-0.00000E+00", 5, 1},
      {"  -0.352334E+03", 6, 0},
      {"   0.100000E+00", 6, 0},
      {"   0.000000E+00", 6, 0},
      {"  -0.000000E+00", 6, 0},
      {"  -0.000001E-00", 6, 0},
      {"-0.0", 0, 0},
      {"        -0.0", 5, 1},
      {"   -0.0E+00", 6, 0},
      {"     1.5E+00", 0, 0},
      {"    -1.5E-09", 0, 0},
      {"   0.100000E+00", 0, 3},
      // Eight characters before the leading digit, the most the shapes'
      // check takes in one word, and nine; a sign or a letter where only
      // blanks may stand.
      {"       -0.352334E+03", 6, 0},
      {"        0.352334E+03", 6, 0},
      {"        -0.352334E+03", 6, 0},
      {"         0.352334E+03", 6, 0},
      {"-      -0.352334E+03", 6, 0},
      {"x       0.352334E+03", 6, 0},
      {" -     +0.352334E+03", 6, 0},
      {"+-1.73499E-01", 5, 1},
      {"--1.73499E-01", 5, 1},
      // Seven digits or more after the point, or more than one before it.
      {" 1.234567E+05", 5, 1},
      {"1.2345678E+05", 5, 1},
      {"  0.1234567E+01", 6, 0},
      {"12.34567E+01", 5, 1},
      {"  12.34567E+01", 6, 0},
      {"123456.7E+01", 0, 0},
      // No digit before the point, none after it, no point.
      {"  -.123456E+01", 6, 0},
      {"    1.E+05", 0, 0},
      {"      1.E+05", 0, 0},
      {"   1234567E+05", 6, 0},
      {"     12345E+05", 5, 1},
      // Blanks inside, other letters, no exponent, three-digit exponents.
      {" 1.23 56E+05", 5, 1},
      {" 1 .23456E+05", 5, 1},
      {" 1.23456E+ 5", 5, 1},
      {" 1.23456 E+05", 5, 1},
      {" 1.23456E+05 ", 5, 1},
      {"- 1.23456E+05", 5, 1},
      {" 1.23456D+05", 5, 1},
      {" 1.23456e+05", 5, 1},
      {" 1.23456Q+05", 5, 1},
      {"  1.234560+05", 5, 1},
      {" 1.23456E 05", 5, 1},
      {" 1.23456E005", 5, 1},
      {"     1.23456", 5, 1},
      {"    0.123456", 6, 0},
      {"   0.123456+100", 6, 0},
      {"  -0.123456-100", 6, 0},
      {" 1.23456E+100", 5, 1},
      // Where the exact product ends: powers of ±22 and past them, down to
      // the smallest and up to the largest two-digit exponent.
      {" 1.00000E+27", 5, 1},
      {" 1.00000E+28", 5, 1},
      {" 9.99999E+27", 5, 1},
      {" 1.00000E-17", 5, 1},
      {" 1.00000E-18", 5, 1},
      {"  -0.100000E+23", 6, 0},
      {"  -0.100000E+29", 6, 0},
      {"   0.100000E-15", 6, 0},
      {"   0.100000E-16", 6, 0},
      {" 9.99999E+99", 5, 1},
      {"-1.00000E-99", 5, 1},
      {"   0.494066-323", 6, 0},
      {"   0.222507-307", 6, 0},
      {"   0.179769+309", 6, 0},
      {"   0.179770+309", 6, 0},
      // Other characters where the sign or the blanks stand.
      {"x1.23456E+05", 5, 1},
      {"+-1.23456E+05", 5, 1},
      {"--1.23456E+05", 5, 1},
      {"-+1.23456E+05", 5, 1},
      {" - 0.123456E+01", 6, 0},
      {"x  0.123456E+01", 6, 0},
      {" x -0.123456E+01", 6, 0},
      {"\xff"
       "1.23456E+05",
       5, 1},
      {"\xfa"
       "1.23456E+05",
       5, 1},
      {" 1\xff"
       "23456E+05",
       5, 1},
      {" 1.23456\xff"
       "+05",
       5, 1},
      {"  ,0.123456E+01", 6, 0},
      // Shorter than the shapes: the columns past the record's end.
      {"1.23456E+05", 5, 1},
      {"-1.2345E+05", 5, 1},
  };
  for (const Case &c : cases) {
    expect_same(c.field, c.digits, c.scale);
  }
}

// The file shapes with every count of digits around the point, signs,
// widths and exponents, one character now and then replaced by another that
// may or may not belong there.
TEST(RealParsing, SameAsStandardFormOverSpoiltFileShapes) {
  std::mt19937_64 random(20261217);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char replacements[] = {' ', '.', 'E', 'D', 'e', '+', '-', '0', '9', 'x', '\xff', '/', ':'};
  for (int round = 0; round < 100000; ++round) {
    std::string number;
    const int sign = below(4);
    number += sign == 0 ? "-" : (sign == 1 ? "+" : "");
    const int before_point = below(8) == 0 ? below(3) : 1;
    for (int i = 0; i < before_point; ++i) {
      number += static_cast<char>('0' + below(10));
    }
    number += '.';
    const int after_point = below(4) == 0 ? below(9) : 5 + below(2);
    for (int i = 0; i < after_point; ++i) {
      number += static_cast<char>('0' + below(10));
    }
    number += 'E';
    number += below(2) == 0 ? '-' : '+';
    const int exponent = below(4) == 0 ? below(100) : below(30);
    number += static_cast<char>('0' + exponent / 10);
    number += static_cast<char>('0' + exponent % 10);
    // Right-aligned with up to three blanks before it, or cut short by the
    // end of its record.
    const std::size_t blanks = static_cast<std::size_t>(below(5));
    std::string field =
        blanks == 4 ? number.substr(0, number.size() - 1) : std::string(blanks, ' ') + number;
    if (below(3) == 0 && !field.empty()) {
      field[static_cast<std::size_t>(below(static_cast<int>(field.size())))] =
          replacements[below(static_cast<int>(sizeof replacements))];
    }
    const int shape = below(3);
    const int digits = shape == 0 ? 5 : (shape == 1 ? 6 : below(8));
    const int scale = shape == 0 ? 1 : (shape == 1 ? 0 : below(5) - 2);
    expect_same(field, digits, scale);
    if (HasFailure()) {
      return;
    }
  }
}

// Random fields of every shape: digits of every length with the point
// anywhere or nowhere, exponents of each letter or a bare sign over the
// whole range and past it, blanks before, inside and after, now and then a
// stray character; implied decimals and scale factors as layouts give them.
TEST(RealParsing, SameAsStandardFormOverRandomFields) {
  std::mt19937_64 random(20261216);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char letters[] = {'E', 'e', 'D', 'd', 'Q', 'q'};
  const char strays[] = {'x', '.', '+', '-', ',', 'E', '*'};
  for (int round = 0; round < 200000; ++round) {
    std::string field(static_cast<std::size_t>(below(3)), ' ');
    const int sign = below(6);
    field += sign == 0 ? "-" : (sign == 1 ? "+" : "");
    const int shape = below(4);
    const int length = shape == 0 ? 1 + below(4) : (shape == 1 ? 1 + below(17) : 1 + below(40));
    const int point = below(length + 3) - 1; // -1: none; past the end: trailing point
    for (int i = 0; i < length; ++i) {
      if (i == point) {
        field += '.';
      }
      // Leading zeros now and then, and runs of zeros that a cut leaves out.
      field += static_cast<char>('0' + (below(5) == 0 ? 0 : below(10)));
    }
    if (point >= length) {
      field += '.';
    }
    const int exponent_kind = below(10);
    if (exponent_kind < 7) {
      const int letter = below(8);
      if (letter < 6) {
        field += letters[letter];
      }
      const int magnitude = below(4) == 0 ? below(30) : below(360);
      const bool negative = below(2) == 0;
      if (negative || letter >= 6 || below(2) == 0) {
        field += negative ? '-' : '+';
      }
      field += std::to_string(magnitude);
    }
    if (below(20) == 0) {
      field.insert(field.begin() + below(static_cast<int>(field.size()) + 1), ' ');
    }
    if (below(40) == 0) {
      field.insert(field.begin() + below(static_cast<int>(field.size()) + 1), strays[below(7)]);
    }
    field += std::string(static_cast<std::size_t>(below(4) == 0 ? below(3) : 0), ' ');
    const int digits = below(3) == 0 ? below(8) : 0;
    const int scale = below(4) == 0 ? below(5) - 2 : 0;
    expect_same(field, digits, scale);
    if (HasFailure()) {
      return;
    }
  }
}

// Exact decimals near the edges of the exact road: every mantissa up to
// 2^53 and beyond, every power up to 22 and beyond, exact and inexact.
TEST(RealParsing, SameAsStandardFormAtTheEdgesOfExactPowers) {
  const char *mantissas[] = {"1",
                             "5",
                             "125",
                             "3",
                             "7",
                             "9007199254740991",
                             "9007199254740992",
                             "9007199254740993",
                             "18014398509481984",
                             "4503599627370497"};
  for (const char *mantissa : mantissas) {
    for (int power = -25; power <= 25; ++power) {
      for (const char letter : {'E', 'D'}) {
        const std::string field = std::string(mantissa) + letter + std::to_string(power);
        expect_same(field, 0, 0);
        expect_same(field, 1, 0);
        expect_same(std::string(mantissa) + "." + letter + std::to_string(power), 0, 0);
      }
      expect_same(std::string(mantissa), power < 0 ? 0 : power % 10, power / 5);
    }
  }
}

// Fields whose every digit goes to the full conversion, on either side of
// the length that is put in standard form on the stack: halfway cases decided
// by a digit far out, and values out of range or tiny.
TEST(RealParsing, SameAsStandardFormForLongFields) {
  // 2^53 + 1 is halfway between two doubles: a nonzero digit anywhere after
  // it rounds up.
  const std::string halfway = "9007199254740993";
  for (const std::size_t zeros : {10u, 340u, 350u, 360u, 370u, 1000u}) {
    const std::string tail(zeros, '0');
    for (const std::string &field :
         {halfway + "." + tail, halfway + "." + tail + "1",
          "-" + halfway + tail + "1E-" + std::to_string(zeros), "0." + tail + halfway + "E5",
          "  " + halfway + tail + "E-320", "1" + tail + "E300", "." + tail + "1E-300"}) {
      expect_same(field, 0, 0);
      if (HasFailure()) {
        return;
      }
    }
  }
}

} // namespace
} // namespace ssi::detail
