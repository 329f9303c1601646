// The model's small types: tables indexed by the numbers the files give,
// and the two-digit numbers of file names.
#include <string>

#include "model/indexed_table.h"
#include "model/model.h"
#include "model/numbered_names.h"

#include <gtest/gtest.h>

namespace ssi::generator {
namespace {

TEST(IndexedTableTest, NumbersMapToTheirEntriesAndOthersAreProgrammingErrors) {
  IndexedTable<Int, 0, 10> from_zero;
  OneBased<Int, 20> from_one;
  for (Int number = 1; number <= 20; ++number) {
    from_one[number] = 100 + number;
  }
  from_zero[0] = 7;
  from_zero[10] = 8;
  EXPECT_EQ(from_zero[0], 7);
  EXPECT_EQ(from_zero[10], 8);
  const auto run = from_one.run(19, 2);
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0], 119);
  EXPECT_EQ(run[1], 120);
  EXPECT_TRUE(from_one.run(21, 0).empty()); // an empty run may start past the end
  EXPECT_TRUE(from_one.run(1, -3).empty());
  EXPECT_DEATH(from_one[0], "number outside an indexed table");
  EXPECT_DEATH(from_one[21], "number outside an indexed table");
  EXPECT_DEATH(from_zero[-1], "number outside an indexed table");
  EXPECT_DEATH(from_one.run(20, 2), "run outside an indexed table");
}

TEST(NumberedNamesTest, TwoDigitsInTemplatesAndNames) {
  struct Case {
    Int number;
    std::string signal_file; // from the template "d/g.00.sign"
    std::string result_file; // numbered_name("g", number, ".frc")
  };
  const Case cases[] = {
      {1, "d/g.01.sign", "g.01.frc"},
      {42, "d/g.42.sign", "g.42.frc"},
      {99, "d/g.99.sign", "g.99.frc"},
      {100, "d/g.**.sign", "g.**.frc"}, // callers refuse such numbers first
  };
  for (const Case &c : cases) {
    Name name("d/g.00.sign");
    put_template_number(name, c.number);
    EXPECT_EQ(name.trimmed(), c.signal_file) << c.number;
    EXPECT_EQ(numbered_name("g", c.number, ".frc"), c.result_file) << c.number;
  }
  Name no_digits("d/g");
  EXPECT_DEATH(put_template_number(no_digits, 1), "file template without its digits");
}

} // namespace
} // namespace ssi::generator
