// Formatted write and read statements, on file units and in-memory records.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "base/fixed_string.h"
#include "run/run_program.h"
#include "test_support.h"

namespace ssi {
namespace {

using testing::file_text;
using testing::write_file;
using testing::written;

// The values of one write statement, as the statement packs them.
template <class... Args> std::vector<detail::OutItem> values(const Args &...args) {
  return {detail::out_item(args)...};
}

// One write statement and the records it must give.
struct WriteCase {
  const char *layout;
  std::vector<detail::OutItem> values;
  std::string records;
};

const std::vector<double> seven{1, 2, 3, 4, 5, 6, 7};
const std::vector<double> three{1.5, 2.5, 3.5};
const std::vector<std::int64_t> eleven{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const std::vector<std::int64_t> eight{1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<std::int64_t> factors{5, 5, 5, 4, 2};
const std::vector<std::int64_t> twenty_one_threes(21, 3);
const std::vector<std::complex<double>> pairs{{1.0, -1.0}, {0.5, 0.25}};
const FixedString<6> short_name("ab");

const char *const factor_report = "( //  ' MULTIPLICATEURS DE NT'/ ' ====================='/      "
                                  "T10,'NT =',I5,' =',(T24,20(I2:' *')))";

// Twenty factors fill a line; the list goes on from column 24.
std::string report_of_twenty_one_threes() {
  std::string expected = "\n\n MULTIPLICATEURS DE NT\n =====================\n         NT =    3 =";
  expected += std::string(3, ' ');
  for (int i = 0; i < 20; ++i) {
    expected += i == 0 ? " 3" : " * 3";
  }
  expected += " *\n" + std::string(23, ' ') + " 3\n";
  return expected;
}

// Every statement test runs its layouts from their unrolled plans and by the
// walker, with the same expectations.
class RunBothWays : public ::testing::TestWithParam<Unrolling> {
protected:
  Layout layout(std::string_view text) const { return Layout(run_time_text, text, GetParam()); }
};

class WriteStatement : public RunBothWays {
protected:
  void expect_records(const WriteCase &c) const {
    const std::string records =
        written([&](int unit) { detail::write_statement(unit, layout(c.layout), c.values); });
    EXPECT_EQ(records, c.records) << "layout " << c.layout;
  }
};

TEST_P(WriteStatement, RepeatsAndReversion) {
  const WriteCase cases[] = {
      {"(3e15.6)", values(1.0, -2.5, 0.0), "   0.100000E+01  -0.250000E+01   0.000000E+00\n"},
      {"(6(1pe12.5))", values(seven),
       " 1.00000E+00 2.00000E+00 3.00000E+00 4.00000E+00 5.00000E+00"
       " 6.00000E+00\n 7.00000E+00\n"},
      {"((I5,3E15.6),/,'FIN')", values(3, 1.0, 2.0, 3.0),
       "    3   0.100000E+01   0.200000E+01   0.300000E+01\nFIN\n"},
      {"(//)", values(), "\n\n\n"},
      {"('FREQUENCE ',I8,/,(6f12.5))", values(7, seven),
       "FREQUENCE        7\n     1.00000     2.00000     3.00000     4.00000     5.00000"
       "     6.00000\n     7.00000\n"},
      // A layout whose last top-level group is not at its start.
      {"( '* Definition du sous-domaine ',i4,/, "
       "'*----------------------------',/, '*',/, 'SDOMAINE ',i4,' "
       "GROUPE ',(10i4) )",
       values(1, 1, eleven),
       "* Definition du sous-domaine    1\n*----------------------------\n*\n"
       "SDOMAINE    1 GROUPE    1   2   3   4   5   6   7   8   9  10\n  11\n"},
      // The scale factor stays in force across reversion.
      {"(i6,/,6(1pe12.5))", values(3, three), "     3\n 1.50000E+00 2.50000E+00 3.50000E+00\n"},
      {"(1pe12.5,e12.5)", values(three), " 1.50000E+00 2.50000E+00\n 3.50000E+00\n"},
      // The colon ends the report after the last factor, also across reversion.
      {factor_report, values(1000, factors),
       "\n\n MULTIPLICATEURS DE NT\n =====================\n"
       "         NT = 1000 =    5 * 5 * 5 * 4 * 2\n"},
      {factor_report, values(3, twenty_one_threes), report_of_twenty_one_threes()},
      // Complex values take two descriptors each.
      {"(2e15.6)", values(pairs),
       "   0.100000E+01  -0.100000E+01\n   0.500000E+00   0.250000E+00\n"},
      {"(2e15.6)", values(std::complex<double>(2.0, 3.0)), "   0.200000E+01   0.300000E+01\n"},
  };
  for (const WriteCase &c : cases) {
    expect_records(c);
  }
}

TEST_P(WriteStatement, TextColonAndPositions) {
  const WriteCase cases[] = {
      {"(T24,20(I2:' *'))", values(4, 2, 3), std::string(23, ' ') + " 4 * 2 * 3\n"},
      // Text, X and T place fields; a trailing X writes nothing.
      {"(8i5,5X,'GR',I5)", values(eight, 3),
       "    1    2    3    4    5    6    7    8     GR    3\n"},
      {"(I3,5X)", values(1), "  1\n"},
      {"('SOURCE ',F12.5,F12.5,F12.5,/                          "
       ",F12.5,F12.5,F12.5)",
       values(1.0, 2.0, 3.0, 4.0, 5.0, 6.0),
       "SOURCE      1.00000     2.00000     3.00000\n     4.00000     5.00000     6.00000\n"},
      // T over written columns overwrites them; T past them leaves blanks.
      {"('abcdef',T3,'X')", values(), "abXdef\n"},
      {"(T5,'X')", values(), "    X\n"},
      // A: the whole value, trailing blanks included; Aw right-aligns or cuts.
      {"(a,'|')", values(short_name), "ab    |\n"},
      {"(a4,'|',a4,'|',2X)", values("ab", "abcdef"), "  ab|abcd|\n"},
  };
  for (const WriteCase &c : cases) {
    expect_records(c);
  }
}

INSTANTIATE_TEST_SUITE_P(PlanAndWalker, WriteStatement,
                         ::testing::Values(Unrolling::allowed, Unrolling::never));

class InMemoryRecord : public RunBothWays {};

TEST_P(InMemoryRecord, NumbersAndConversions) {
  const Layout number = layout("(I2.2)");
  FixedString<2> two;
  write_to(two.span(), number, 7);
  EXPECT_EQ(two.view(), "07");

  const Layout rfic = layout("('RFIC ',2f8.1)");
  FixedString<30> line("previous contents here");
  write_to(line.span(), rfic, 1.0, 25.0);
  EXPECT_EQ(line.view(), "RFIC      1.0    25.0         ");

  const Layout to_integer = layout("(BN,I20.0)");
  const Layout to_real = layout("(BN,E20.0)");
  const FixedString<20> twelve("12");
  std::int64_t i = 0;
  EXPECT_EQ(try_read_from(twelve.view(), to_integer, i), IoStatus::ok);
  EXPECT_EQ(i, 12);
  double r = 0;
  EXPECT_EQ(try_read_from(FixedString<20>("2.5E3").view(), to_real, r), IoStatus::ok);
  EXPECT_EQ(r, 2500.0);
  EXPECT_EQ(try_read_from(FixedString<20>("15").view(), to_real, r), IoStatus::ok);
  EXPECT_EQ(r, 15.0);
  EXPECT_EQ(try_read_from(FixedString<20>("1.5").view(), to_integer, i), IoStatus::error);

  // A record with nothing behind it reads as blanks.
  const Layout whole = layout("(a)");
  FixedString<8> text("previous");
  EXPECT_EQ(try_read_from(std::string_view(), whole, text), IoStatus::ok);
  EXPECT_TRUE(text.blank());
}

INSTANTIATE_TEST_SUITE_P(PlanAndWalker, InMemoryRecord,
                         ::testing::Values(Unrolling::allowed, Unrolling::never));

// Read statements, also run from the unrolled plan and by the walker.
class ReadStatement : public RunBothWays {
protected:
  static constexpr int unit = 92;
  void TearDown() override { close_unit(unit); }
  void input(const std::string &text) {
    write_file("scratch_in.txt", text);
    open_unit(unit, "scratch_in.txt", OpenFor::reading);
  }
};

TEST_P(ReadStatement, SixPerLineWithScaleFactor) {
  // Eight values take two lines; the next read starts on a new line.
  input("  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00  5.00000E+00  6.00000E+00 ignored\n"
        "          1.5  8.00000E+00 rest\n"
        "  9.00000E+00\n");
  const Layout six = layout("(6(1X,1pe12.5))");
  std::vector<double> values(8);
  ASSERT_EQ(try_read(unit, six, values), IoStatus::ok);
  EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4, 5, 6, 0.15, 8}));
  double next = 0;
  ASSERT_EQ(try_read(unit, six, next), IoStatus::ok);
  EXPECT_EQ(next, 9.0);
  EXPECT_EQ(try_read(unit, six, next), IoStatus::end);
}

TEST_P(ReadStatement, ResultBlocks) {
  // Two header lines, then one line per axis value; a blank fourth field is zero.
  input("header one\nheader two\n"
        "   0.100000E+01   0.200000E+01   0.300000E+01   0.400000E+01\n"
        "   0.200000E+01   0.500000E+01  -0.600000E+01\n"
        "   0.300000E+01   0.700000E+01   0.800000E+01   0.900000E+01 extra\n"
        "next block\n");
  const Layout block = layout("(//,(4e15.6))");
  std::vector<double> axis(3), discarded(3);
  std::vector<std::complex<double>> values(3);
  ASSERT_EQ(try_read(unit, block, axis[0], values[0], discarded[0], axis[1], values[1],
                     discarded[1], axis[2], values[2], discarded[2]),
            IoStatus::ok);
  EXPECT_EQ(axis, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(values[1], std::complex<double>(5, -6));
  EXPECT_EQ(discarded[1], 0.0);
  FixedString<80> line;
  static const Layout whole{"(a)"};
  ASSERT_EQ(try_read(unit, whole, line), IoStatus::ok);
  EXPECT_EQ(line, "next block");

  // A time block ignores what lies past column 30.
  input("h\nh\n   0.100000E+01   0.200000E+01XXXXXXXX\n");
  const Layout time_block = layout("(//,(2e15.6))");
  double t = 0, v = 0;
  ASSERT_EQ(try_read(unit, time_block, t, v), IoStatus::ok);
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(v, 2.0);
}

TEST_P(ReadStatement, CharacterFields) {
  input("abcdefgh\nab\nabcdefgh\n");
  static const Layout whole{"(A)"};
  const Layout wide = layout("(A6)");
  FixedString<4> four;
  ASSERT_EQ(try_read(unit, whole, four), IoStatus::ok);
  EXPECT_EQ(four.view(), "abcd");
  FixedString<6> six;
  ASSERT_EQ(try_read(unit, whole, six), IoStatus::ok);
  EXPECT_EQ(six.view(), "ab    ");
  // A field wider than the variable gives its rightmost characters.
  ASSERT_EQ(try_read(unit, wide, four), IoStatus::ok);
  EXPECT_EQ(four.view(), "cdef");
}

TEST_P(ReadStatement, OutcomesAndTheDiagnostic) {
  input("   12\n  1x3\n");
  const Layout integer = layout("(I5)");
  std::int64_t value = 0;
  EXPECT_EQ(try_read(unit, integer, value), IoStatus::ok);
  EXPECT_EQ(try_read(unit, integer, value), IoStatus::error);
  EXPECT_EQ(try_read(unit, integer, value), IoStatus::end);

  input("  abc\n");
  ::testing::internal::CaptureStderr();
  try {
    read(unit, integer, value);
    FAIL() << "a malformed field must stop the run";
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    EXPECT_EQ(stop.status, exit_input_error);
  }
  flush_units();
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("statements_test.cpp:"), std::string::npos) << message;
  EXPECT_NE(message.find("unite 92"), std::string::npos) << message;
  EXPECT_NE(message.find("scratch_in.txt"), std::string::npos) << message;
}

TEST_P(ReadStatement, MissingFileReadsAsEmptyAndIsNotCreated) {
  std::remove("no_such_file.txt");
  open_unit(unit, "no_such_file.txt", OpenFor::reading);
  static const Layout whole{"(a)"};
  FixedString<10> line;
  EXPECT_EQ(try_read(unit, whole, line), IoStatus::end);
  close_unit(unit);
  EXPECT_EQ(std::fopen("no_such_file.txt", "r"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(PlanAndWalker, ReadStatement,
                         ::testing::Values(Unrolling::allowed, Unrolling::never));

} // namespace
} // namespace ssi
