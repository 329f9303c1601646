// The layout walker on its own: a fake context records the control events,
// so groups, reversion and the colon are tested apart from number editing.
#include <gtest/gtest.h>

#include <string>

#include "records/layout.h"
#include "records/layout_walker.h"

namespace ssi::detail {
namespace {

struct EventLog {
  std::string events;
  void text(std::string_view text) {
    events += '\'';
    events.append(text);
    events += '\'';
  }
  void skip(int n) {
    events.append(std::to_string(n));
    events.append("X ");
  }
  void tab(int column) {
    events += 'T';
    events.append(std::to_string(column));
    events += ' ';
  }
  bool next_record() {
    events += "/ ";
    return true;
  }
  void colon() {}
  bool revert() { return next_record(); }
};

// Walks `layout` for `values` data items and returns the events, data
// descriptors shown as their letter and width.
std::string walk(std::string_view text, int values) {
  const Layout layout(run_time_text, text);
  LayoutWalker walker(layout);
  EventLog log;
  for (int i = 0; i < values; ++i) {
    const LayoutOp *op = walker.next(log, true);
    log.events += op->letter;
    log.events.append(std::to_string(op->width));
    log.events += ' ';
  }
  walker.next(log, false);
  return log.events;
}

TEST(LayoutWalker, ControlFlow) {
  struct Case {
    const char *layout;
    int values;
    const char *events;
  };
  const Case cases[] = {
      {"(I2.2)", 1, "I2 "},
      {"('FORC',2X,I5)", 1, "'FORC'2X I5 "},
      // Repeated descriptors and reversion to the start without groups.
      {"(3e15.6)", 4, "E15 E15 E15 / E15 "},
      // Reversion to the last top-level group, with its repeat count.
      {"('FREQUENCE ',I8,/,(6f12.5))", 8, "'FREQUENCE 'I8 / F12 F12 F12 F12 F12 F12 / F12 "},
      {"(6(1pe12.5))", 7, "E12 E12 E12 E12 E12 E12 / E12 "},
      // The colon stops when no value remains.
      {"(T24,20(I2:' *'))", 3, "T24 I2 ' *'I2 ' *'I2 "},
      // Without values, text and slashes run to the end.
      {"(//)", 0, "/ / "},
      {"((I5,3E15.6),/,'FIN')", 4, "I5 E15 E15 E15 / 'FIN'"},
      // Finishing stops at the next data descriptor.
      {"('A',I2,'B',I2,'C')", 1, "'A'I2 'B'"},
      {"(' *** STOP *** (SECOND)'/      I10,' N EST')", 1,
       "' *** STOP *** (SECOND)'/ I10 ' N EST'"},
      // The group of a nested repeat restarts with the full count.
      {"(2(I1,2(I2)))", 6, "I1 I2 I2 I1 I2 I2 "},
      {"(I1,2(I2))", 5, "I1 I2 I2 / I2 I2 "},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(walk(c.layout, c.values), c.events) << "layout " << c.layout;
  }
}

TEST(LayoutWalker, CompilesEveryDescriptorCaseInsensitively) {
  const Layout layout("( f8.1, 1pe12.5, 2x, t10, bn, i5.3, a, a4, :, 'it''s' )");
  std::string kinds;
  for (const LayoutOp &op : layout.ops()) {
    kinds.append(std::to_string(static_cast<int>(op.kind)));
    if (op.letter != 0) {
      kinds += op.letter;
    }
    kinds += ' ';
  }
  EXPECT_EQ(kinds, "7F 6 7E 1 2 5 7I 7A 7A 4 0 10 ");
  EXPECT_EQ(layout.text_of(layout.ops()[10]), "it's");
}

TEST(LayoutWalkerDeathTest, MalformedLayoutNamesTheLayoutAndOffset) {
  EXPECT_DEATH(Layout(run_time_text, "(I5,Q3)"), "bad layout \\(I5,Q3\\) at offset 4");
  EXPECT_DEATH(Layout(run_time_text, "(I5"), "missing");
  // Every layout that compiles can be walked: no deeper than the walker's stack.
  const std::string deepest =
      std::string(most_group_depth, '(') + "I1" + std::string(most_group_depth, ')');
  EXPECT_FALSE(Layout(run_time_text, "(" + deepest + ")").plan().empty());
  EXPECT_DEATH(Layout(run_time_text, "((" + deepest + "))"), "groups nested too deeply");
}

} // namespace
} // namespace ssi::detail
