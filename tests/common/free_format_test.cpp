// Free-format (list-directed) writing and reading.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/fixed_string.h"
#include "test_support.h"

namespace ssi {
namespace {

using testing::listed;

// Checks free-format writing by the exact characters of a line, and free-format reading through a
// small file opened on unit 93. The read cases look at the outcome and at the variables together,
// since a read that stops early keeps what it has already stored and leaves the other variables as
// they were.
TEST(WriteList, Values) {
  EXPECT_EQ(listed("abc"), " abc\n");
  EXPECT_EQ(listed(), "\n");
  // An integer is set to the right in 20 columns after the line's leading blank, which just holds
  // the most negative 64-bit value with its sign.
  EXPECT_EQ(listed(5), std::string(20, ' ') + "5\n");
  EXPECT_EQ(listed(true, false, true), " T F T\n");
  // Reals show 17 significant digits; without an exponent, five blanks stand in its place, as wide
  // as E-010. 1.0e16 still fits its 17 digits without one, and 1.0e17 does not.
  EXPECT_EQ(listed(1.0), "   1.0000000000000000     \n");
  EXPECT_EQ(listed(1.0e-10), "   1.0000000000000000E-010\n");
  EXPECT_EQ(listed(-0.5), " -0.50000000000000000     \n");
  EXPECT_EQ(listed(0.1), "  0.10000000000000001     \n");
  EXPECT_EQ(listed(0.0), "   0.0000000000000000     \n");
  EXPECT_EQ(listed(1.0e16), "   10000000000000000.     \n");
  EXPECT_EQ(listed(1.0e17), "   1.0000000000000000E+017\n");
  EXPECT_EQ(listed(-1.5e300), "  -1.5000000000000001E+300\n");
  // A text after a text takes no blank; anything else does.
  EXPECT_EQ(listed("motcle ", FixedString<4>("NOEU"), 12),
            " motcle NOEU" + std::string(19, ' ') + "12\n");
  EXPECT_EQ(listed(1, "x"), std::string(20, ' ') + "1 x\n");
  EXPECT_EQ(listed(std::vector<std::int64_t>{1, -2}),
            std::string(20, ' ') + "1" + std::string(19, ' ') + "-2\n");
  EXPECT_EQ(listed(std::numeric_limits<std::int64_t>::min()), " -9223372036854775808\n");
}

TEST(ReadList, AcrossLinesWithSeparatorsAndSlash) {
  struct Case {
    const char *text;
    IoStatus status;
    std::vector<double> values; // the three variables after the read (start at -1)
  };
  // An empty place between two commas skips its variable, a slash ends the read with success, and
  // 2*5 stands for two fives. In -2.5-1 the second sign starts an exponent, hence -0.25.
  const Case cases[] = {
      {"1 2 3\n", IoStatus::ok, {1, 2, 3}},
      {"1,2,3 rest ignored\n", IoStatus::ok, {1, 2, 3}},
      {"\n  1\n\n 2 , 3\n", IoStatus::ok, {1, 2, 3}},
      {"1,,3\n", IoStatus::ok, {1, -1, 3}},
      {"1 /\n 2 3\n", IoStatus::ok, {1, -1, -1}},
      {"2*5 7\n", IoStatus::ok, {5, 5, 7}},
      {"0.1E+01 1.5D0 -2.5-1\n", IoStatus::ok, {1, 1.5, -0.25}},
      {"1\r\n 2 , 3\r\n", IoStatus::ok, {1, 2, 3}},
      {"1 2\r\n", IoStatus::end, {1, 2, -1}},
      {"1 2\r3\n", IoStatus::error, {1, -1, -1}}, // a carriage return inside a line is no blank
      {"1 2\n", IoStatus::end, {1, 2, -1}},
      {"1 x 3\n", IoStatus::error, {1, -1, -1}},
      {"1. - 0.\n", IoStatus::error, {1, -1, -1}}, // a sign alone is no number
      {"1. +-1 0.\n", IoStatus::error, {1, -1, -1}},
  };
  for (const Case &c : cases) {
    std::vector<double> values(3, -1.0);
    testing::write_file("list_in.txt", c.text);
    open_unit(93, "list_in.txt", OpenFor::reading);
    EXPECT_EQ(try_read_list(93, values), c.status) << c.text;
    EXPECT_EQ(values, c.values) << c.text;
    close_unit(93);
  }
}

TEST(ReadList, IntegersLogicalsAndTheRestOfTheLine) {
  testing::write_file("list_in.txt", "    2    5    0    7   51 extra\n 1\n F T .true.\n\n 0 1\n");
  open_unit(93, "list_in.txt", OpenFor::reading);
  std::int64_t a = 0, b = 0, c = 0, d = 0, e = 0, count = 0;
  ASSERT_EQ(try_read_list(93, a, b, c, d, e), IoStatus::ok);
  EXPECT_EQ((std::vector<std::int64_t>{a, b, c, d, e}),
            (std::vector<std::int64_t>{2, 5, 0, 7, 51}));
  // The earlier read took five numbers and dropped the word after them, so this one starts on the
  // next line.
  ASSERT_EQ(try_read_list(93, count), IoStatus::ok);
  EXPECT_EQ(count, 1);
  // Each variable starts at the opposite of what the file gives it, so a value not stored would
  // show.
  bool x = true, y = false, z = false;
  ASSERT_EQ(try_read_list(93, x, y, z), IoStatus::ok);
  EXPECT_FALSE(x);
  EXPECT_TRUE(y);
  EXPECT_TRUE(z);
  // An empty line is passed over by the next read.
  ASSERT_EQ(try_read_list(93, a, b), IoStatus::ok);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  // A real is no integer.
  testing::write_file("list_in.txt", "1.5\n");
  // Unit 93 is still open from above; opening it again must start at the first line of the
  // rewritten file.
  open_unit(93, "list_in.txt", OpenFor::reading);
  EXPECT_EQ(try_read_list(93, a), IoStatus::error);
  close_unit(93);
}

} // namespace
} // namespace ssi
