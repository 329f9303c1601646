// The model's small types: tables indexed by the numbers the files give,
// and the two-digit numbers of file names.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generator/model/growing_table.h"
#include "generator/model/indexed_table.h"
#include "generator/model/model.h"
#include "generator/model/numbered_names.h"
#include "threads/thread_count.h"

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

// The resident pages of [begin, end), from the system's own record.
std::size_t resident_pages(const void *begin, const void *end) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin) / page * page;
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end);
  std::vector<unsigned char> flags((last - first + page - 1) / page);
  if (::mincore(reinterpret_cast<void *>(first), last - first, flags.data()) != 0) {
    return SIZE_MAX;
  }
  std::size_t resident = 0;
  for (unsigned char flag : flags) {
    resident += flag & 1;
  }
  return resident;
}

TEST(GrowingTableTest, PagesGivenBackLeaveTheSystemAndTheRestKeepsItsValues) {
  constexpr std::size_t megabyte = std::size_t{1} << 20;
  constexpr std::size_t count = 20 * megabyte / sizeof(double);
  GrowingTable<double> table;
  table.ensure(count);
  std::span<double> values = table.span();
  for (std::size_t i = 0; i < count; ++i) {
    values[i] = static_cast<double>(i);
  }
  // Half of the table done with: no page below its last whole huge page
  // before the half stays, and the other half keeps every value.
  const std::size_t half = count / 2;
  table.give_back_before(half);
  const auto start = reinterpret_cast<std::uintptr_t>(values.data());
  const std::uintptr_t huge_page = 2 * megabyte;
  const std::uintptr_t given_back_end = (start + half * sizeof(double)) / huge_page * huge_page;
  ASSERT_GT(given_back_end, start + 4 * megabyte);
  EXPECT_EQ(resident_pages(values.data(), reinterpret_cast<void *>(given_back_end)), 0u);
  for (std::size_t i = half; i < count; ++i) {
    ASSERT_EQ(values[i], static_cast<double>(i)) << i;
  }
  EXPECT_EQ(table[half], static_cast<double>(half));
  // Giving back less than before changes nothing; the rest goes when asked.
  table.give_back_before(half / 2);
  table.give_back_before(count);
  EXPECT_EQ(resident_pages(values.data(), values.data() + count),
            resident_pages(
                reinterpret_cast<void *>((start + count * sizeof(double)) / huge_page * huge_page),
                values.data() + count));
  // What was given back is not to be read again.
  EXPECT_DEATH(table.span(), "read after its pages were given back");
  EXPECT_DEATH(table[0], "index outside a growing table");
}

// Modes may come in any order: the pages made resident ahead of the one
// being stored keep the values a later mode stored before, and nothing
// beyond the announced count becomes resident, on one thread or several.
TEST(GrowingTableTest, PagesMadeResidentAheadKeepTheirValuesAndStopAtTheAnnouncedCount) {
  constexpr std::size_t megabyte = std::size_t{1} << 20;
  constexpr std::size_t announced = 24 * megabyte / sizeof(double);
  for (const int threads : {1, 4}) {
    const int before = ssi::detail::set_thread_count(threads);
    GrowingTable<double> table;
    table.ensure(2 * announced); // the mapping reaches past the announced count
    std::span<double> values = table.span();
    const std::size_t later = announced - 1000; // stored first
    values[later] = 42.0;
    values[megabyte / sizeof(double)] = 7.0;
    table.make_resident_ahead(10, announced);
    EXPECT_EQ(values[later], 42.0) << threads;
    EXPECT_EQ(values[megabyte / sizeof(double)], 7.0) << threads;
    EXPECT_EQ(values[10], 0.0) << threads;
    // A stretch ahead, then on to the announced count and no further.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_GE(resident_pages(values.data(), values.data() + megabyte), megabyte / page - 1);
    for (std::size_t stored = 0; stored <= announced; stored += megabyte / sizeof(double)) {
      table.make_resident_ahead(stored, announced);
    }
    EXPECT_EQ(values[later], 42.0) << threads;
    EXPECT_EQ(resident_pages(values.data() + announced + 2 * megabyte / sizeof(double),
                             values.data() + 2 * announced),
              0u)
        << threads;
    ssi::detail::set_thread_count(before);
  }
}

} // namespace
} // namespace ssi::generator
