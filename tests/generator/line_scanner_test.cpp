// The line scanner: significant lines, words and their rests, conversions,
// group lists and blocks of reals.
#include <vector>

#include "generator/input/line_scanner.h"
#include "generator_test_support.h"
#include "run/run_program.h"

namespace ssi::generator {
namespace {

using testing::ScratchFolder;
using testing::write_file;

// Writes small text files, opens them on this one unit and checks what each reading function
// returns and where it leaves the file or the line. The functions build on one another: a
// significant line is fetched, words are taken off its front, and each word is converted. Blocks
// of numbers are read straight from the unit instead. Since they all move through the same open
// file, the order of calls within a test is part of what it checks.
constexpr int unit = 31;

class LineScannerTest : public ScratchFolder {};

// Lines and words have a fixed width filled with blanks, so comparing at full width also catches
// characters left behind after the text. Longer text would be cut.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

TEST_F(LineScannerTest, SignificantLinesThenTheSentinel) {
  write_file("lines.txt", "* comment\n *not a comment\nNOEU 12 /* nodes\n/* only a comment\n"
                          "\nlast\n");
  open_unit(unit, "lines.txt", OpenFor::reading);
  const std::vector<std::pair<std::string, int>> expected = {
      {" *not a comment", 0}, {"NOEU 12", 0}, {"", 0}, {"last", 0}, {"EOF", 1}, {"EOF", 1}};
  for (const auto &[text, flag] : expected) {
    Line line;
    const bool at_end = read_significant_line(unit, line.span());
    EXPECT_EQ(line.view(), padded(text, 80) + "") << "expected [" << text << "]";
    EXPECT_EQ(at_end ? 1 : 0, flag) << text;
  }
}

TEST_F(LineScannerTest, TakesTheFirstWordAndKeepsTheRestInAnEightyCharacterWindow) {
  struct Case {
    std::string line;
    std::string word;
    std::string rest;
  };
  // A word longer than 20 characters is cut to 20 and its remaining letters are dropped, so they
  // do not turn up as the next word.
  const std::string twenty_five = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  std::string long_line;
  for (int i = 0; i < 12; ++i) {
    long_line += "word" + std::to_string(100 + i) + "  "; // 9 columns each, to column 108
  }
  const Case cases[] = {
      {"  ELEM   12", "ELEM", "   12"},
      {"", "", ""},
      {twenty_five + " next", twenty_five.substr(0, 20), " next"},
      {long_line, "word100", long_line.substr(7, 73)},
      {std::string(85, 'Z'), std::string(20, 'Z'), ""},
  };
  for (const Case &c : cases) {
    // The line is wider than the window of 80, so that the loss of what lies beyond column 80 can
    // be seen: the long line keeps 73 characters after its first word, 7 + 73 = 80.
    FixedString<120> line(c.line);
    Word word;
    take_word(word.span(), line.span());
    EXPECT_EQ(word.view(), padded(c.word, 20)) << "line [" << c.line << "]";
    EXPECT_EQ(line.view(), padded(c.rest, 120)) << "line [" << c.line << "]";
  }
}

TEST_F(LineScannerTest, ConversionsGiveNoValueForMalformedWords) {
  // The flag is 1 when no value comes back. It is needed beside the value because a blank word is
  // a valid 0, while a malformed one also shows as 0 through value_or.
  struct IntCase {
    std::string word;
    std::int64_t value;
    int flag;
  };
  for (const IntCase &c : {IntCase{"12", 12, 0}, IntCase{"-7", -7, 0}, IntCase{"1.5", 0, 1},
                           IntCase{"", 0, 0}, IntCase{"X", 0, 1}}) {
    const std::optional<std::int64_t> value = convert_integer(Word(c.word).view());
    EXPECT_EQ(value.value_or(0), c.value) << c.word;
    EXPECT_EQ(value ? 0 : 1, c.flag) << c.word;
  }
  struct RealCase {
    std::string word;
    double value;
    int flag;
  };
  // A number without a decimal point is accepted as it stands, but an exponent letter without
  // digits is not.
  for (const RealCase &c :
       {RealCase{"2.5E3", 2500.0, 0}, RealCase{"15", 15.0, 0}, RealCase{"-0.5", -0.5, 0},
        RealCase{"", 0.0, 0}, RealCase{"abc", 0.0, 1}, RealCase{"1.E", 0.0, 1}}) {
    const std::optional<double> value = convert_real(Word(c.word).view());
    EXPECT_EQ(value.value_or(0.0), c.value) << c.word;
    EXPECT_EQ(value ? 0 : 1, c.flag) << c.word;
  }
}

TEST_F(LineScannerTest, StrictConversionEndsTheRunWithTheDiagnostic) {
  try {
    strict_integer(Word("1.5").view(), unit);
    // Reached if nothing was thrown; without it a conversion that wrongly succeeded would pass
    // unnoticed.
    FAIL() << "no stop";
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    EXPECT_EQ(stop.status, exit_input_error);
  }
  EXPECT_EQ(strict_real(Word("10.05").view(), unit), 10.05);
}

TEST_F(LineScannerTest, GroupListTakesAtMostTheMaximumAndLeavesTheRest) {
  Line line(" 4 5 6 7");
  // The array is larger than the maximum of 3, so it is the maximum that ends the reading and not
  // the space.
  std::array<std::int64_t, 20> values{};
  const std::int64_t count = read_group_list(line.span(), values, 3, {"exchange.txt", 1});
  EXPECT_EQ(count, 3);
  EXPECT_EQ((std::vector<std::int64_t>(values.begin(), values.begin() + 3)),
            (std::vector<std::int64_t>{4, 5, 6}));
  // The fourth number stays in the line with the blank before it, ready for the next word to be
  // taken.
  EXPECT_EQ(line.trimmed(), " 7");
}

TEST_F(LineScannerTest, GroupListStopsOnAWordThatIsNoInteger) {
  Line line(" 4 X");
  std::array<std::int64_t, 20> values{};
  ::testing::internal::CaptureStdout();
  // This start value differs from exit_refused, so the test fails if no stop is thrown.
  int status = -1;
  try {
    read_group_list(line.span(), values, 3, {"exchange.txt", 1});
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    status = stop.status;
  }
  // Output may still be held in the units, so it is flushed before the captured text is fetched.
  flush_units();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " erreur mot cle GRPA\n");
  EXPECT_EQ(status, exit_refused);
}

TEST_F(LineScannerTest, RealsSixPerLineAndAMatrixColumnAfterColumn) {
  write_file("block.txt", "  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00  5.00000E+00"
                          "  6.00000E+00\n  7.00000E+00  8.00000E+00  9.00000E+00\n"
                          "  1.50000E+00          1.5\n"
                          "  1.00000E+00  2.00000E+00  3.00000E+00  4.00000E+00  5.00000E+00"
                          "  6.00000E+00\n");
  open_unit(unit, "block.txt", OpenFor::reading);
  std::vector<double> eight(8);
  // Each call starts on a new line: eight values take six from the first line and two from the
  // second.
  read_reals(unit, eight);
  EXPECT_EQ(eight, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8})); // the 9 is dropped
  std::vector<double> scaled(2);
  read_reals(unit, scaled);
  EXPECT_EQ(scaled[0], 1.5);
  EXPECT_DOUBLE_EQ(scaled[1], 0.15); // no exponent: 1P divides by ten
  std::vector<double> matrix(6);
  // The columns follow one another without a line break between them, so all six values of the 2 x
  // 3 matrix come from one line.
  read_matrix(unit, matrix, 2, 3);
  EXPECT_EQ(matrix, (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(LineScannerTest, CoordinatesInFreeFormatOverAsManyLinesAsNeeded) {
  write_file("coords.txt", "0 0 0 1\n0 0 9\nnext\n");
  open_unit(unit, "coords.txt", OpenFor::reading);
  std::vector<double> values(6);
  // Two nodes need six values: four come from the first line and two from the second, whose 9 is
  // dropped. Unlike in the fixed fields above, a plain 1 is read as 1.
  read_coordinates(unit, values, 2);
  EXPECT_EQ(values, (std::vector<double>{0, 0, 0, 1, 0, 0}));
  Line line;
  // Shows that the unit now stands at the start of the line after the last one used.
  read_significant_line(unit, line.span());
  EXPECT_EQ(line.trimmed(), "next");
}

} // namespace
} // namespace ssi::generator
