#include "layout.h"

#include <algorithm>
#include <string>

#include "base/check.h"
#include "layout_walker.h"

namespace ssi {
namespace {

// Filled while the program starts, before any thread, by the initialisation of
// the registered_layout variables; only read afterwards.
std::vector<std::string_view> &registry() {
  static std::vector<std::string_view> layouts;
  return layouts;
}

// Collects what the grammar finds into the layout's operations and texts.
class LayoutBuilder {
public:
  LayoutBuilder(std::string_view text, std::string &texts, std::vector<LayoutOp> &ops)
      : text_(text), texts_(texts), ops_(ops) {}

  void add(const LayoutOp &op) { ops_.push_back(op); }
  void set_partner(std::int32_t open, std::int32_t close) { ops_[open].partner = close; }
  void add_text(char c) { texts_.push_back(c); }

  [[noreturn]] void fail(std::size_t offset, std::string_view why) {
    std::string message = "bad layout ";
    message.append(text_);
    message += " at offset ";
    message += std::to_string(offset);
    message += ": ";
    message.append(why);
    internal_error(message);
  }

private:
  std::string_view text_;
  std::string &texts_;
  std::vector<LayoutOp> &ops_;
};

constexpr std::size_t most_plan_steps = 1024;

// Thrown by the recorder when a layout unrolls to more than most_plan_steps
// steps, to end the walk at once however many repeats are left.
struct PlanTooLong {};

// A walker context that runs no statement: it writes down what the walker
// does as plan steps, at the columns that the text, X and T before them
// leave, and ends the walk at the end of the layout after its first run from
// the reversion point.
class PlanRecorder {
public:
  explicit PlanRecorder(std::string_view texts) : texts_(texts) {}

  // The quoted texts that the walker hands over are views into the layout's
  // texts, so the step can refer to them by offset.
  void text(std::string_view text) {
    push({.kind = PlanStep::Kind::text,
          .column = column_,
          .text_begin = static_cast<std::uint32_t>(text.data() - texts_.data()),
          .text_length = static_cast<std::uint32_t>(text.size())});
    column_ += static_cast<std::int32_t>(text.size());
  }
  void skip(int count) { column_ += count; }
  void tab(int column) { column_ = column - 1; }
  bool next_record() {
    push({.kind = PlanStep::Kind::slash});
    column_ = 0;
    return true;
  }
  void colon() { push({.kind = PlanStep::Kind::colon}); }
  // The end of the first run goes on from the reversion point; the end of
  // that second run ends the walk.
  bool revert() {
    end();
    if (reverted_) {
      return false;
    }
    reverted_ = true;
    reversion_start_ = steps_.size();
    return true;
  }

  // The end of a layout run without values.
  void end() {
    push({.kind = PlanStep::Kind::end});
    column_ = 0;
  }

  // False when the data descriptor has no fixed place in the plan: A without
  // a width takes the length of its value, and a scale factor beyond what a
  // step holds is left to the walker.
  bool data(const LayoutOp &op, int scale) {
    if (!op.has_width || scale < -100 || scale > 100) {
      return false;
    }
    push({.kind = PlanStep::Kind::data,
          .letter = op.letter,
          .has_min = op.has_min,
          .scale = static_cast<std::int8_t>(scale),
          .column = column_,
          .width = op.width,
          .digits = op.digits,
          .min_digits = op.min_digits});
    column_ += op.width;
    return true;
  }

  std::vector<PlanStep> &steps() { return steps_; }
  std::size_t reversion_start() const { return reversion_start_; }

private:
  void push(const PlanStep &step) {
    if (steps_.size() > most_plan_steps) {
      throw PlanTooLong{};
    }
    steps_.push_back(step);
  }

  std::string_view texts_;
  std::vector<PlanStep> steps_;
  std::int32_t column_ = 0;
  std::size_t reversion_start_ = 0;
  bool reverted_ = false;
};

} // namespace

namespace detail {

bool register_layout(std::string_view text) {
  registry().push_back(text);
  return true;
}

} // namespace detail

std::span<const std::string_view> program_layouts() { return registry(); }

Layout::Layout(RunTimeText, std::string_view text, Unrolling unrolling) : text_(text) {
  LayoutBuilder builder(text_, texts_, ops_);
  reversion_ = detail::LayoutParser<LayoutBuilder>(text_, builder).parse();
  bool any_data = false;
  for (const LayoutOp &op : ops_) {
    any_data = any_data || op.kind == OpKind::data;
  }
  // Without a data descriptor a layout is only ever run without values.
  if (!any_data) {
    reversion_ = -1;
  }
  if (unrolling == Unrolling::allowed) {
    build_plan();
  }
}

// Runs the walker once over the layout with a recorder for a context: through
// the whole layout, then once more from the reversion point. That second run
// stands for every later one: each starts on a new record, with the scale
// factor of the last kP after the reversion point, or else the one that the
// first run left.
void Layout::build_plan() {
  PlanRecorder recorder(texts_);
  detail::LayoutWalker walker(*this);
  try {
    if (reversion_ < 0) {
      // Run without values: text and slashes up to a colon or the end.
      walker.next(recorder, false);
      recorder.end();
      plan_reversion_ = recorder.steps().size();
      plan_ = std::move(recorder.steps());
      return;
    }
    // Values left over for a layout with no data descriptor after its
    // reversion point are an error that the walker reports.
    const auto from_reversion = ops_.begin() + reversion_;
    if (std::none_of(from_reversion, ops_.end(),
                     [](const LayoutOp &op) { return op.kind == OpKind::data; })) {
      return;
    }
    while (const LayoutOp *op = walker.next(recorder, true)) {
      if (!recorder.data(*op, walker.scale())) {
        return;
      }
    }
  } catch (const PlanTooLong &) {
    return;
  }
  plan_ = std::move(recorder.steps());
  plan_reversion_ = recorder.reversion_start();
}

} // namespace ssi
