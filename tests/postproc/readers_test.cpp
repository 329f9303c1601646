// Reading the solver's result blocks into tables.
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "base/fixed_string.h"
#include "files/units.h"
#include "postproc/result_readers.h"
#include "postproc_support.h"
#include "records/record_io.h"
#include "run/run_program.h"

namespace ssi::postproc {
namespace {

using ssi::testing::file_text;
using ssi::testing::ScratchFolder;
using ssi::testing::write_file;

constexpr int unit = 31;

// Consumes one whole record of the unit, so comparing it with a known line shows exactly where the
// reader called before it stopped.
std::string next_line(int from) {
  static const Layout whole_line{"(a)"};
  FixedString<80> line;
  read(from, whole_line, line);
  return std::string(line.trimmed());
}

TEST(Readers, FrequencyBlockTakesTwoHeadersAndOneLinePerFrequency) {
  ScratchFolder folder("frequency_block");
  // The second data line has a blank fourth field, the third none at all.
  write_file("block.txt", " MODE 1\n"
                          " FREQUENCE REEL IMAG MODULE\n"
                          "   0.100000E+01   0.250000E+01  -0.500000E+00   0.300000E+01\n"
                          "   0.200000E+01  -0.125000E+02   0.100000E+01               \n"
                          "   0.300000E+01   0.000000E+00   0.750000E+00\n"
                          "NEXT\n");
  open_unit(unit, "block.txt", OpenFor::reading);
  // Two entries longer than the three frequencies: the trailing -1.0 values must survive, which
  // shows that the reader fills only as many axis entries as the shape asks for.
  std::vector<double> axis(5, -1.0);
  std::vector<Complex> table(3);
  read_frequency_results(unit, consecutive_rows(3, 1), axis, table);
  EXPECT_EQ(axis, (std::vector<double>{1.0, 2.0, 3.0, -1.0, -1.0}));
  EXPECT_EQ(table, (std::vector<Complex>{{2.5, -0.5}, {-12.5, 1.0}, {0.0, 0.75}}));
  // Two headers and three data lines make five records; the sixth must still be there for whatever
  // reads next.
  EXPECT_EQ(next_line(unit), "NEXT");
  close_unit(unit);
}

TEST(Readers, TimeBlockIgnoresWhatFollowsItsTwoFields) {
  ScratchFolder folder("time_block");
  // Each number takes 15 columns, so the second field ends at column 30. The x characters touch
  // the last digit of -0.250000E+01, which therefore has to be cut by column and not at a blank.
  write_file("block.txt", "h1\nh2\n"
                          "   0.100000E-01   0.150000E+01 0.999999E+09 comment\n"
                          "   0.200000E-01  -0.250000E+01xxxxxxxxxxxxxxx\n");
  open_unit(unit, "block.txt", OpenFor::reading);
  std::vector<double> axis(2);
  std::vector<double> table(2);
  read_time_results(unit, consecutive_rows(2, 1), axis, table);
  EXPECT_EQ(axis, (std::vector<double>{0.01, 0.02}));
  EXPECT_EQ(table, (std::vector<double>{1.5, -2.5}));
  close_unit(unit);
}

// Blocks are read component group after component group, row after row,
// each into its place of a table wider than the rows read.
TEST(Readers, ComponentFileFillsRowsOfEachBlock) {
  ScratchFolder folder("component_file");
  std::string text;
  for (int c = 1; c <= 3; ++c) {
    for (int r = 1; r <= 2; ++r) {
      // The digits encode the origin and keep the field 15 columns wide: group 2, row 1 gives
      // 0.210000E+02, that is 21 = 10 * 2 + 1. The same text serves as real and imaginary part.
      const std::string value = "   0." + std::to_string(c) + std::to_string(r) + "0000E+02";
      text += "head\nhead\n   0.500000E+00" + value + value + "\n";
    }
  }
  write_file("components.txt", text);
  open_unit(unit, "components.txt", OpenFor::reading);
  // Rows of 2 values (one read per block), 3 rows per group, rows 1 and 2 filled.
  const Complex untouched{-7.0, -7.0};
  // 3 groups of 3 rows of 2 values make 18 entries, of which the six blocks of the file fill one
  // each.
  std::vector<Complex> table(18, untouched);
  std::vector<double> axis(2, 0.0);
  read_frequency_results(
      unit, {.axis_length = 1, .rows = 2, .groups = 3, .row_stride = 2, .rows_per_group = 3}, axis,
      table);
  for (int c = 1; c <= 3; ++c) {
    for (int r = 1; r <= 3; ++r) {
      // A group spans 3 rows * 2 values = 6 entries, so group 3, row 2 starts at 12 + 2 = 14. The
      // third row of each group is skipped over, not closed up.
      const std::size_t at = static_cast<std::size_t>((c - 1) * 6 + (r - 1) * 2);
      const Complex expected = r <= 2 ? Complex(10.0 * c + r, 10.0 * c + r) : untouched;
      EXPECT_EQ(table[at], expected) << "component " << c << " row " << r;
      // The axis length is 1 but the row stride is 2, so the second value of a row is never
      // written.
      EXPECT_EQ(table[at + 1], untouched);
    }
  }
  EXPECT_EQ(axis[0], 0.5);
  close_unit(unit);
}

TEST(Readers, NothingIsReadForZeroRowsOrBlocks) {
  ScratchFolder folder("zero_rows");
  write_file("lines.txt", "FIRST\n");
  open_unit(unit, "lines.txt", OpenFor::reading);
  std::vector<double> axis(1);
  std::vector<Complex> table(1);
  const BlockShape no_rows{
      .axis_length = 1, .rows = 0, .groups = 3, .row_stride = 1, .rows_per_group = 1};
  const BlockShape no_groups{
      .axis_length = 1, .rows = 2, .groups = 0, .row_stride = 1, .rows_per_group = 1};
  // With no rows or no groups even the two header lines must stay unread, otherwise FIRST would be
  // gone.
  read_frequency_results(unit, no_rows, axis, table);
  read_frequency_results(unit, no_groups, axis, table);
  EXPECT_EQ(next_line(unit), "FIRST");
  close_unit(unit);
}

// A missing or short file and a field that is not a number end the run
// with the run-time diagnostic (exit 2); a missing file is not created.
TEST(Readers, MissingShortOrMalformedFileEndsTheRun) {
  ScratchFolder folder("bad_files");
  write_file("short.txt", "h\nh\n   0.100000E+01   0.100000E+01   0.0   0.0\n");
  write_file("letters.txt", "h\nh\n   0.100000E+01   abc\n");
  for (const char *name : {"missing.txt", "short.txt", "letters.txt"}) {
    // Opening stands outside the try block, so the stop for the missing file has to come from the
    // read; one thrown here would fail the test.
    open_unit(unit, name, OpenFor::reading);
    std::vector<double> axis(2);
    std::vector<Complex> table(2);
    ::testing::internal::CaptureStderr();
    // Stays 0 when the read does not stop, which the status check below then reports.
    int status = 0;
    try {
      read_frequency_results(unit, consecutive_rows(2, 1), axis, table);
    } catch (const Stop &stop) {
      write_stop_messages(stop);
      status = stop.status;
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, exit_input_error) << name;
    EXPECT_NE(err.find(name), std::string::npos) << err;
    close_unit(unit);
  }
  EXPECT_FALSE(std::filesystem::exists("missing.txt"));
}

} // namespace
} // namespace ssi::postproc
