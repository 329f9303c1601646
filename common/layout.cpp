#include "layout.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "check.h"
#include "layout_walker.h"

namespace ssi {
namespace {

class LayoutCompiler {
public:
  LayoutCompiler(std::string_view text, std::string &texts, std::vector<LayoutOp> &ops,
                 std::int32_t &reversion)
      : text_(text), texts_(texts), ops_(ops), reversion_(reversion) {}

  void compile() {
    skip_blanks();
    if (peek() != '(') {
      fail("a layout starts with '('");
    }
    ++pos_;
    std::vector<std::int32_t> open_groups;
    for (;;) {
      skip_separators();
      const char c = peek();
      if (c == 0) {
        fail("missing ')'");
      }
      if (c == ')') {
        ++pos_;
        if (open_groups.empty()) {
          break;
        }
        const std::int32_t open = open_groups.back();
        open_groups.pop_back();
        LayoutOp close{.kind = OpKind::group_close};
        close.partner = open;
        ops_[open].partner = static_cast<std::int32_t>(ops_.size());
        ops_.push_back(close);
        continue;
      }
      if (c == '\'' || c == '"') {
        quoted_text(c);
        continue;
      }
      if (c == '/') {
        ++pos_;
        ops_.push_back({.kind = OpKind::slash});
        continue;
      }
      if (c == ':') {
        ++pos_;
        ops_.push_back({.kind = OpKind::colon});
        continue;
      }
      bool has_count = false;
      bool negative = false;
      if (c == '-' || c == '+') {
        negative = c == '-';
        ++pos_;
        skip_blanks();
      }
      std::int32_t count = 1;
      if (std::isdigit(static_cast<unsigned char>(peek()))) {
        count = number();
        has_count = true;
      }
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(peek())));
      if (letter == 0) {
        fail("missing ')'");
      }
      ++pos_;
      if (negative && letter != 'P') {
        fail("a sign goes only with a scale factor");
      }
      switch (letter) {
      case '(': {
        if (has_count && count <= 0) {
          fail("a repeat count is positive");
        }
        if (open_groups.size() == most_group_depth) {
          fail("groups nested too deeply");
        }
        if (open_groups.empty()) {
          reversion_ = static_cast<std::int32_t>(ops_.size());
        }
        open_groups.push_back(static_cast<std::int32_t>(ops_.size()));
        ops_.push_back({.kind = OpKind::group_open, .repeat = count});
        break;
      }
      case 'X':
        ops_.push_back({.kind = OpKind::skip, .width = count});
        break;
      case 'P':
        if (!has_count) {
          fail("P needs a scale factor");
        }
        ops_.push_back({.kind = OpKind::scale, .digits = negative ? -count : count});
        break;
      case 'T':
        if (has_count) {
          fail("T takes no repeat count");
        }
        skip_blanks();
        ops_.push_back({.kind = OpKind::tab, .width = number()});
        if (ops_.back().width < 1) {
          fail("T needs a column of at least 1");
        }
        break;
      case 'B': {
        if (has_count) {
          fail("BN takes no repeat count");
        }
        skip_blanks();
        const char next = static_cast<char>(std::toupper(static_cast<unsigned char>(peek())));
        if (next != 'N') {
          fail("only BN is known among the blank modes");
        }
        ++pos_;
        ops_.push_back({.kind = OpKind::blank_null});
        break;
      }
      case 'I':
      case 'E':
      case 'F':
      case 'A':
        data(letter, count);
        break;
      default:
        --pos_;
        fail("unknown descriptor");
      }
    }
    skip_blanks();
    if (pos_ != text_.size()) {
      fail("text after the closing ')'");
    }
    if (!open_groups.empty()) {
      fail("missing ')'");
    }
    ops_.push_back({.kind = OpKind::end});
    check_scale_uses();
  }

private:
  char peek() const { return pos_ < text_.size() ? text_[pos_] : 0; }

  void skip_blanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') {
      ++pos_;
    }
  }

  void skip_separators() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == ',')) {
      ++pos_;
    }
  }

  std::int32_t number() {
    skip_blanks();
    if (!std::isdigit(static_cast<unsigned char>(peek()))) {
      fail("a number is expected");
    }
    std::int32_t value = 0;
    while (std::isdigit(static_cast<unsigned char>(peek())) || peek() == ' ') {
      if (peek() != ' ') {
        value = value * 10 + (peek() - '0');
        if (value > 1'000'000) {
          fail("number too large");
        }
      }
      ++pos_;
    }
    return value;
  }

  bool optional_dot() {
    skip_blanks();
    if (peek() == '.') {
      ++pos_;
      return true;
    }
    return false;
  }

  void data(char letter, std::int32_t count) {
    LayoutOp op{.kind = OpKind::data, .letter = letter, .repeat = count};
    skip_blanks();
    if (letter == 'A') {
      if (std::isdigit(static_cast<unsigned char>(peek()))) {
        op.has_width = true;
        op.width = number();
      }
    } else {
      op.has_width = true;
      op.width = number();
      if (letter == 'I') {
        if (optional_dot()) {
          op.has_min = true;
          op.min_digits = number();
        }
      } else {
        if (!optional_dot()) {
          fail("E and F need .d");
        }
        op.digits = number();
      }
    }
    if (op.has_width && op.width < 1) {
      fail("a field width is at least 1");
    }
    if (op.letter == 'I' && op.min_digits > op.width) {
      fail("Iw.m needs m <= w");
    }
    ops_.push_back(op);
  }

  void quoted_text(char quote) {
    ++pos_;
    const auto begin = static_cast<std::uint32_t>(texts_.size());
    for (;;) {
      if (pos_ >= text_.size()) {
        fail("unterminated quoted text");
      }
      const char c = text_[pos_++];
      if (c == quote) {
        if (peek() == quote) {
          texts_.push_back(quote);
          ++pos_;
          continue;
        }
        break;
      }
      texts_.push_back(c);
    }
    LayoutOp op{.kind = OpKind::text};
    op.text_begin = begin;
    op.text_length = static_cast<std::uint32_t>(texts_.size()) - begin;
    ops_.push_back(op);
  }

  // The scale factor applies to E editing; an F after a P would need the
  // scaled fixed form, which no layout of the system uses.
  void check_scale_uses() {
    bool scaled = false;
    for (const LayoutOp &op : ops_) {
      if (op.kind == OpKind::scale) {
        scaled = op.digits != 0;
      } else if (op.kind == OpKind::data && op.letter == 'F' && scaled) {
        pos_ = 0;
        fail("F after a non-zero scale factor is not supported");
      }
    }
  }

  [[noreturn]] void fail(std::string_view why) {
    std::string message = "bad layout ";
    message.append(text_);
    message += " at offset ";
    message += std::to_string(pos_);
    message += ": ";
    message.append(why);
    internal_error(message);
  }

  std::string_view text_;
  std::string &texts_;
  std::vector<LayoutOp> &ops_;
  std::int32_t &reversion_;
  std::size_t pos_ = 0;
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

Layout::Layout(std::string_view text, Unrolling unrolling) : text_(text) {
  LayoutCompiler(text_, texts_, ops_, reversion_).compile();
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
