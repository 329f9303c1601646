// The unrolled plan against the walker: every layout of the programs (their
// registry, which this test's executable fills by linking the programs'
// libraries whole), and a few that reach the corners of the plan (nested repeats, the colon, the
// scale factor across reversion, the most steps a plan holds), run both ways
// with the same values, must write the same records and read the same values
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/layout_walker.h"
#include "test_support.h"

namespace ssi {
namespace {

const char *const corner_layouts[] = {
    "(2(I1,2(I2)))",           "(I1,2(I2))",
    "('A',I2,'B',I2,'C')",     "(3(I2,:,'x'),2X,/)",
    "(1P,E12.5,(0P,E12.5))",   "(E12.5,(I5,1P))",
    "(I3,(2P,E12.5),(I5,1P))", "('a',:,'b')",
    "(a4,'|',a4,'|',2X)",      "('abcdef',T3,'X',T9,I2)",
    "(512('ab',/))",
};

// A context that only lets the walker run; it counts the ends of the layout
// and ends the walk at the `last_end`-th.
struct WalkOnly {
  int ends = 0;
  int last_end = 1 << 30;
  void text(std::string_view) {}
  void skip(int) {}
  void tab(int) {}
  bool next_record() { return true; }
  void colon() {}
  bool revert() { return ++ends < last_end; }
};

// The values that a run through the whole layout and a run from its
// reversion point take. A layout with no data descriptor after its reversion
// point takes no more values than its first run.
struct ValuesPerRun {
  int first = 0;
  int again = 0;
};

ValuesPerRun values_per_run(const Layout &layout) {
  ValuesPerRun counts;
  if (layout.reversion() < 0) {
    return counts;
  }
  const bool data_again = std::any_of(layout.ops().begin() + layout.reversion(), layout.ops().end(),
                                      [](const LayoutOp &op) { return op.kind == OpKind::data; });
  WalkOnly context{.last_end = data_again ? 2 : 1};
  detail::LayoutWalker walker(layout);
  while (walker.next(context, true) != nullptr) {
    ++(context.ends == 0 ? counts.first : counts.again);
  }
  return counts;
}

// The letters of the data descriptors that `count` values meet.
std::string letters(const Layout &layout, int count) {
  WalkOnly context;
  detail::LayoutWalker walker(layout);
  std::string result;
  for (int i = 0; i < count; ++i) {
    result += walker.next(context, true)->letter;
  }
  return result;
}

// Values of the kinds the descriptors take, some too wide for their field.
std::vector<detail::OutItem> sample_values(std::string_view letters) {
  static const std::int64_t integers[] = {7, -42, 0, 12345, -99999, 2000000000};
  static const double reals[] = {1.0, -2.5, 0.0, 123.456, -1.0e-5, 6.02e23};
  static const char *const texts[] = {"ab", "abcdefghij", "", "generic name"};
  std::vector<detail::OutItem> values;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    switch (letters[i]) {
    case 'I':
      values.push_back(detail::out_item(integers[i % std::size(integers)]));
      break;
    case 'A':
      values.push_back(detail::out_item(texts[i % std::size(texts)]));
      break;
    default:
      values.push_back(detail::out_item(reals[i % std::size(reals)]));
    }
  }
  return values;
}

std::string written(const Layout &layout, std::span<const detail::OutItem> values) {
  return testing::written([&](int unit) { detail::write_statement(unit, layout, values); });
}

// What one read statement gives: its outcome and the variables, printed.
std::string read_back(const std::string &records, const Layout &layout, std::string_view letters) {
  std::vector<std::int64_t> integers(letters.size(), -1);
  std::vector<double> reals(letters.size(), -1.0);
  std::vector<FixedString<12>> texts(letters.size());
  std::vector<detail::InItem> variables;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    switch (letters[i]) {
    case 'I':
      variables.push_back(detail::in_item(integers[i]));
      break;
    case 'A':
      variables.push_back(detail::in_item(texts[i]));
      break;
    default:
      variables.push_back(detail::in_item(reals[i]));
    }
  }
  constexpr int scratch = 94;
  testing::write_file("plan_in.txt", records);
  open_unit(scratch, "plan_in.txt", OpenFor::reading);
  const IoStatus status = detail::read_statement(scratch, layout, variables);
  close_unit(scratch);
  std::string result = "status " + std::to_string(static_cast<int>(status));
  for (std::size_t i = 0; i < letters.size(); ++i) {
    result += " | ";
    if (letters[i] == 'I') {
      result += std::to_string(integers[i]);
    } else if (letters[i] == 'A') {
      result.append(texts[i].view());
    } else {
      char digits[32];
      result.append(digits, std::to_chars(digits, digits + sizeof digits, reals[i]).ptr);
    }
  }
  return result;
}

// Runs the layout from its plan and by the walker with every count of values
// from none up to one past two reversions.
void expect_plan_runs_as_walker(std::string_view text) {
  const Layout planned(run_time_text, text, Unrolling::allowed);
  const Layout walked(run_time_text, text, Unrolling::never);
  const ValuesPerRun runs = values_per_run(walked);
  const int most = runs.again == 0 ? runs.first : runs.first + 2 * runs.again + 1;
  for (int count = 0; count <= most; ++count) {
    const std::string kinds = letters(walked, count);
    const std::vector<detail::OutItem> values = sample_values(kinds);
    const std::string expected = written(walked, values);
    const std::string records = written(planned, values);
    const std::string read = read_back(expected, planned, kinds);
    const std::string walked_read = read_back(expected, walked, kinds);
    EXPECT_EQ(records, expected) << "layout " << text << " with " << count << " values";
    EXPECT_EQ(read, walked_read) << "layout " << text << " with " << count << " values, from:\n"
                                 << expected << "|end";
    if (records != expected || read != walked_read) {
      return; // the first count that differs tells enough
    }
  }
}

TEST(PlanAndWalker, EveryLayoutOfThePrograms) {
  const std::span<const std::string_view> registered = program_layouts();
  // One layout of each library of the programs, so that a library left out
  // of the link cannot pass unseen.
  for (const std::string_view text :
       {"(BN,I20.0)", "('CRAIG',2X,2I5)", "(i6,/,6(1pe12.5))", "(5i5)", "(//)"}) {
    EXPECT_NE(std::find(registered.begin(), registered.end(), text), registered.end())
        << "layout " << text << " is not registered";
  }
  for (const std::string_view text : registered) {
    expect_plan_runs_as_walker(text);
    // Only a value-dependent width keeps a layout of the programs off its plan.
    const Layout layout(run_time_text, text);
    bool fixed_columns = true;
    for (const LayoutOp &op : layout.ops()) {
      fixed_columns = fixed_columns && !(op.kind == OpKind::data && !op.has_width);
    }
    EXPECT_EQ(layout.plan().empty(), !fixed_columns) << "layout " << text;
  }
}

TEST(PlanAndWalker, CornersOfThePlan) {
  for (const char *text : corner_layouts) {
    expect_plan_runs_as_walker(text);
  }
}

} // namespace
} // namespace ssi
