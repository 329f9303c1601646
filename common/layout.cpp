#include "layout.h"

#include <cctype>
#include <string>

#include "check.h"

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

} // namespace

namespace {

constexpr std::size_t most_plan_steps = 1024;

// Unrolls the operations from `pc` to the end of the layout, keeping track
// of the column and the scale factor. False when a column is not known in
// advance or the steps are too many.
bool unroll(const std::vector<LayoutOp> &ops, std::int32_t pc, int &scale,
            std::vector<PlanStep> &steps) {
  struct Level {
    std::int32_t open;
    std::int32_t left;
  };
  std::vector<Level> stack;
  std::int32_t column = 0;
  for (;;) {
    if (steps.size() > most_plan_steps) {
      return false;
    }
    const LayoutOp &op = ops[static_cast<std::size_t>(pc)];
    switch (op.kind) {
    case OpKind::text:
      steps.push_back({.kind = PlanStep::Kind::text,
                       .column = column,
                       .text_begin = op.text_begin,
                       .text_length = op.text_length});
      column += static_cast<std::int32_t>(op.text_length);
      break;
    case OpKind::skip:
      column += op.width;
      break;
    case OpKind::tab:
      column = op.width - 1;
      break;
    case OpKind::slash:
      steps.push_back({.kind = PlanStep::Kind::slash});
      column = 0;
      break;
    case OpKind::colon:
      steps.push_back({.kind = PlanStep::Kind::colon});
      break;
    case OpKind::blank_null:
      break;
    case OpKind::scale:
      if (op.digits < -100 || op.digits > 100) {
        return false;
      }
      scale = op.digits;
      break;
    case OpKind::data:
      if (!op.has_width) {
        return false;
      }
      for (std::int32_t r = 0; r < op.repeat; ++r) {
        steps.push_back({.kind = PlanStep::Kind::data,
                         .letter = op.letter,
                         .has_min = op.has_min,
                         .scale = static_cast<std::int8_t>(scale),
                         .column = column,
                         .width = op.width,
                         .digits = op.digits,
                         .min_digits = op.min_digits});
        column += op.width;
        if (steps.size() > most_plan_steps) {
          return false;
        }
      }
      break;
    case OpKind::group_open:
      stack.push_back({pc, op.repeat});
      break;
    case OpKind::group_close:
      if (--stack.back().left > 0) {
        pc = stack.back().open + 1;
        continue;
      }
      stack.pop_back();
      break;
    case OpKind::end:
      steps.push_back({.kind = PlanStep::Kind::end});
      return true;
    }
    ++pc;
  }
}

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

void Layout::build_plan() {
  std::vector<PlanStep> steps;
  int scale = 0;
  if (!unroll(ops_, 0, scale, steps)) {
    return;
  }
  const std::size_t reversion_start = steps.size();
  if (reversion_ >= 0) {
    // The scale factor stays in force when the layout is taken up again; the
    // plan holds only when a second reversion would start with the same one.
    const int scale_at_reversion = scale;
    if (!unroll(ops_, reversion_, scale, steps) || scale != scale_at_reversion) {
      return;
    }
    bool data_after_reversion = false;
    for (std::size_t i = reversion_start; i < steps.size(); ++i) {
      data_after_reversion = data_after_reversion || steps[i].kind == PlanStep::Kind::data;
    }
    if (!data_after_reversion) {
      return; // the walker reports values left over
    }
  }
  plan_ = std::move(steps);
  plan_reversion_ = reversion_start;
}

} // namespace ssi
