// Real output fields from the integer digit route against the same fields
// with every digit from std::to_chars: byte for byte, and the same
// floating-point exception flags.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "records/edit_output.h"
#include "records/real_digits.h"

namespace ssi::detail {
namespace {

struct Descriptor {
  char letter; // 'E' or 'F'
  int width;
  int digits;
  int scale;
};

std::string name(const Descriptor &d) {
  return std::to_string(d.scale) + "P" + d.letter + std::to_string(d.width) + "." +
         std::to_string(d.digits);
}

// Those of the programs first ("(6(1pe12.5))", "(3E15.6)", "(5e18.10)",
// "(6f12.5)", "('RFIC ',2f8.1)", "('FLUI ',F13.5,' BEM')"), then the corners:
// one digit, the most the integer route takes (17), more than it takes, a
// field too narrow for the zero before the point, F without decimals.
const Descriptor descriptors[] = {
    {'E', 12, 5, 1},  {'E', 15, 6, 0},  {'E', 18, 10, 0}, {'F', 12, 5, 0},  {'F', 8, 1, 0},
    {'F', 13, 5, 0},  {'E', 13, 6, 0},  {'E', 8, 1, 0},   {'E', 9, 1, 1},   {'E', 24, 17, 0},
    {'E', 24, 16, 1}, {'E', 30, 20, 1}, {'E', 11, 6, 0},  {'E', 12, 3, 0},  {'F', 10, 0, 0},
    {'F', 25, 10, 0}, {'F', 30, 17, 0}, {'F', 4, 3, 0},   {'F', 40, 20, 0},
};

struct Fields {
  std::string fast;
  std::string reference;
};

Fields fields(const Descriptor &d, double v) {
  std::string fast(static_cast<std::size_t>(d.width), '?');
  std::string reference = fast;
  if (d.letter == 'E') {
    edit_exponent(fast.data(), d.width, d.digits, d.scale, v);
    edit_exponent_by_to_chars(reference.data(), d.width, d.digits, d.scale, v);
  } else {
    edit_fixed(fast.data(), d.width, d.digits, v);
    edit_fixed_by_to_chars(reference.data(), d.width, d.digits, v);
  }
  return {fast + ';', reference + ';'};
}

// Counts mismatches and reports the first few.
class Comparison {
public:
  void check(const Descriptor &d, double v) {
    const Fields f = fields(d, v);
    if (f.fast == f.reference) {
      return;
    }
    if (++mismatches_ <= 10) {
      char bits[32];
      *std::to_chars(bits, bits + sizeof bits - 1, std::bit_cast<std::uint64_t>(v), 16).ptr = 0;
      ADD_FAILURE() << name(d) << " of " << v << " (0x" << bits << "): " << f.fast << " against "
                    << f.reference;
    }
  }
  int mismatches() const { return mismatches_; }

private:
  int mismatches_ = 0;
};

double from_text(const std::string &text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

std::vector<double> edge_values() {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  std::vector<double> values = {
      0.0,
      0.5,
      2.5,
      1.25,
      0.125,
      0.375,
      0.0625,
      1.5,
      // Round up to the next power of ten at 5, 6 and 10 digits.
      9.999995e5,
      9.9999995,
      9.99999999995e-3,
      99999.999995,
      999999.999995,
      9999999.5,
      // Just below ties at 6 digits.
      1.234565,
      1.2345649999999999,
      // Ties of F12.5 and F8.1 in binary: k/2^m with the tie digit exact.
      0.000005,
      1.000005,
      2.25,
      0.25,
      1234567.25,
      std::ldexp(1.0, 60),
      std::ldexp(1.0, 63) + 1024.0,
      std::ldexp(1.0, -20),
      std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::denorm_min() * 3,
      std::numeric_limits<double>::min(),
      std::nextafter(std::numeric_limits<double>::min(), 0.0),
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::epsilon(),
      1e20,
      1e25,
      infinity,
      std::numeric_limits<double>::quiet_NaN(),
  };
  // Every power of ten, and its neighbours.
  for (int p = -323; p <= 308; ++p) {
    const double v = from_text("1e" + std::to_string(p));
    values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, infinity)});
  }
  // Just above powers of ten, where the binary exponent puts the decimal
  // exponent one short: ties at 6 and 10 digits and at one, and their
  // neighbours.
  for (int p = -300; p <= 300; ++p) {
    for (const char *digits : {"1.000005", "1.0000000005", "1.5"}) {
      std::string text = digits;
      text.append("e").append(std::to_string(p));
      const double v = from_text(text);
      values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, infinity)});
    }
  }
  // Powers of two, where ties at few digits are exact (2^-n ends in 5).
  for (int n = -1074; n <= 1023; n += 7) {
    values.push_back(std::ldexp(1.0, n));
  }
  // Field-overflow boundaries: the largest values that fit each width.
  for (const char *text :
       {"9999.99999", "9999.999995", "99999.99999", "99999.999995", "999999.99999", "999999.999995",
        "99999.95", "999999.95", "9999999.5", "9999999999.99999", "0.99999999", "9.99999e99",
        "9.999995e99", "9.999995e-100", "1e-100", "1e100"}) {
    values.push_back(from_text(text));
  }
  return values;
}

TEST(RealOutput, EdgeValuesMatchToChars) {
  Comparison comparison;
  for (const double v : edge_values()) {
    for (const Descriptor &d : descriptors) {
      comparison.check(d, v);
      comparison.check(d, -v);
    }
  }
  EXPECT_EQ(comparison.mismatches(), 0);
}

// A few values from each binary exponent at every precision the integer
// route takes: this reaches every entry of its power table.
TEST(RealOutput, EveryBinaryExponentMatchesToChars) {
  Comparison comparison;
  const std::uint64_t mantissas[] = {0, 1, 0x8000000000000, 0xfffffffffffff, 0x3243f6a8885a3};
  for (std::uint64_t exponent = 0; exponent < 0x7ff; ++exponent) {
    for (const std::uint64_t mantissa : mantissas) {
      const double v = std::bit_cast<double>(exponent << 52 | mantissa);
      for (int digits = 1; digits <= most_fast_significant_digits; ++digits) {
        comparison.check({'E', digits + 8, digits, 0}, v);
      }
      comparison.check({'F', 40, 5, 0}, v);
    }
  }
  EXPECT_EQ(comparison.mismatches(), 0);
}

// Random bit patterns, and decimals a hair from a tie at the precision of
// each descriptor (the digits, a 5, and a random tail of zeros or nines).
TEST(RealOutput, RandomValuesMatchToChars) {
  std::mt19937_64 random(20261216);
  Comparison comparison;
  for (int i = 0; i < 20000; ++i) {
    double v = 0;
    do {
      v = std::bit_cast<double>(random());
    } while (!std::isfinite(v));
    for (const Descriptor &d : descriptors) {
      comparison.check(d, v);
    }
  }
  for (int i = 0; i < 8000; ++i) {
    for (const Descriptor &d : descriptors) {
      const int significant = d.letter == 'F' ? 1 + static_cast<int>(random() % 12)
                              : d.scale > 0   ? d.digits + 1
                                              : d.digits;
      std::string text = "0.";
      for (int j = 0; j < significant; ++j) {
        text += static_cast<char>('0' + random() % 10);
      }
      text += '5';
      text += std::string(random() % 12, random() % 2 == 0 ? '0' : '9');
      const int exponent =
          d.letter == 'F' ? significant - d.digits : static_cast<int>(random() % 61) - 30;
      text += 'e';
      text += std::to_string(exponent);
      const double x = from_text(text);
      comparison.check(d, random() % 2 == 0 ? x : -x);
    }
  }
  EXPECT_EQ(comparison.mismatches(), 0);
}

TEST(RealOutput, IntegerRouteDeclinesOnlyTies) {
  // Exact ties and the values on either side of them.
  EXPECT_FALSE(round_to_significant_digits(0.125, 2));
  EXPECT_FALSE(round_to_significant_digits(2.5, 1));
  EXPECT_FALSE(round_to_decimals(0.5, 0));
  const auto below = round_to_significant_digits(std::nextafter(0.125, 0.0), 2);
  ASSERT_TRUE(below);
  EXPECT_EQ(below->digits, 12u);
  EXPECT_EQ(below->exponent, -2);
  const auto carried = round_to_significant_digits(9.999995e5, 5);
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->digits, 10000u);
  EXPECT_EQ(carried->exponent, 2);
  EXPECT_EQ(round_to_decimals(1234.56789, 2), 123457u);
  EXPECT_EQ(round_to_decimals(std::numeric_limits<double>::denorm_min(), 17), 0u);
  EXPECT_FALSE(round_to_decimals(1e30, 0)); // too many digits: left to std::to_chars

  // Where the exponent from the binary exponent is one short (10 to 16, 1000
  // to 1024, 10^6 to 2^20), the digits come from a tenth of the scaled value:
  // ties there are still left undecided, and their neighbours still rounded
  // the right way.
  struct Case {
    double value;
    int significant;
    std::uint64_t digits; // 0: left undecided
    int exponent;
  };
  const Case one_short[] = {
      {10.5, 2, 0, 0},
      {std::nextafter(10.5, 0.0), 2, 10, 0},
      {std::nextafter(10.5, 16.0), 2, 11, 0},
      {15.5, 2, 0, 0},
      {1002.5, 4, 0, 0},
      {std::nextafter(1002.5, 0.0), 4, 1002, 0},
      {std::nextafter(1002.5, 2000.0), 4, 1003, 0},
      {1000005.0, 6, 0, 1},
      {1000005.25, 6, 100001, 1},
      {1000004.75, 6, 100000, 1},
      {1000000.4, 6, 100000, 1},
      {1048574.0, 6, 104857, 1},
      {1023.5, 3, 102, 1},
  };
  for (const Case &c : one_short) {
    const auto rounded = round_to_significant_digits(c.value, c.significant);
    if (c.digits == 0) {
      EXPECT_FALSE(rounded) << c.value << " to " << c.significant;
      continue;
    }
    ASSERT_TRUE(rounded) << c.value << " to " << c.significant;
    EXPECT_EQ(rounded->digits, c.digits) << c.value << " to " << c.significant;
    EXPECT_EQ(rounded->exponent, c.exponent) << c.value << " to " << c.significant;
  }

  // Random values are decided here, not by the fallback.
  std::mt19937_64 random(7);
  int declined = 0;
  for (int i = 0; i < 100000; ++i) {
    const double v = std::ldexp(0.5 + static_cast<double>(random() >> 11) * 0x1p-54,
                                static_cast<int>(random() % 200) - 100);
    declined += round_to_significant_digits(v, 6) ? 0 : 1;
  }
  EXPECT_EQ(declined, 0);
}

// The flags each field raises, cleared before it and read after it.
template <class Edit> int raised_flags(Edit &&edit) {
  std::feclearexcept(FE_ALL_EXCEPT);
  edit();
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  return raised;
}

TEST(RealOutput, SameExceptionFlagsAsToChars) {
  char out[64];
  std::vector<double> values = edge_values();
  values.insert(values.end(), {1e300, 3.7e21, 12345.678, 0.1, 1.0 / 3.0});
  for (const double v : values) {
    for (const double x : {v, -v}) {
      for (const Descriptor &d : descriptors) {
        const int fast = raised_flags([&] {
          d.letter == 'E' ? edit_exponent(out, d.width, d.digits, d.scale, x)
                          : edit_fixed(out, d.width, d.digits, x);
        });
        const int reference = raised_flags([&] {
          d.letter == 'E' ? edit_exponent_by_to_chars(out, d.width, d.digits, d.scale, x)
                          : edit_fixed_by_to_chars(out, d.width, d.digits, x);
        });
        EXPECT_EQ(fast, reference) << name(d) << " of " << x;
      }
    }
  }
  // The E fields take no floating-point step at all.
  EXPECT_EQ(raised_flags([&] { edit_exponent(out, 12, 5, 1, 1.0 / 3.0); }), 0);
  EXPECT_EQ(raised_flags([&] { edit_fixed(out, 12, 5, 1.0 / 3.0); }), 0);
}

} // namespace
} // namespace ssi::detail
