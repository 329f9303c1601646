// The grammar of a layout, written once and used twice: the run-time compiler
// (layout.cpp) hands it a builder that collects the operations, and the
// compile-time check (LayoutLiteral and the _layout suffix in layout.h) hands
// it one that only lets it run, so that a malformed literal layout fails to
// compile by the same rules that refuse a malformed run-time layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ssi {

// The deepest nesting of groups a layout may have (the walker's stack).
inline constexpr std::size_t most_group_depth = 16;

enum class OpKind : std::uint8_t {
  text,        // quoted text: text_begin/text_length into the layout's text
  skip,        // nX
  tab,         // Tn (column n, 1-based)
  slash,       // '/', repeated `repeat` times
  colon,       // ':'
  blank_null,  // BN
  scale,       // kP (value in `digits`)
  data,        // I, E, F, A with repeat, width, digits, min_digits
  group_open,  // r( ... ; `partner` is the matching close
  group_close, // ) ; `partner` is the matching open
  end,
};

struct LayoutOp {
  OpKind kind;
  char letter = 0;         // data: 'I', 'E', 'F', 'A'
  bool has_width = false;  // data: 'A' alone has none
  bool has_min = false;    // data: Iw.m
  std::int32_t repeat = 1; // data and groups; slash count
  std::int32_t width = 0;  // data width, X count, T column
  std::int32_t digits = 0; // d of Ew.d / Fw.d, k of kP
  std::int32_t min_digits = 0;
  std::int32_t partner = 0; // groups
  std::uint32_t text_begin = 0;
  std::uint32_t text_length = 0;
};

namespace detail {

// Parses a layout for a builder:
//   add(op)                   the next operation, in order;
//   set_partner(open, close)  a group's open operation learns its close;
//   add_text(c)               the next character of the quoted texts, quotes
//                             undoubled (an operation's text_begin counts them);
//   fail(offset, why)         the layout is malformed at that offset; does not
//                             return.
// Returns the reversion point: the index of the last top-level group's open
// operation, or 0. Upper and lower case and blanks are settled here.
template <class Builder> class LayoutParser {
public:
  constexpr LayoutParser(std::string_view text, Builder &builder)
      : text_(text), builder_(builder) {}

  constexpr std::int32_t parse() {
    skip_blanks();
    if (peek() != '(') {
      fail("a layout starts with '('");
    }
    ++pos_;
    std::array<std::int32_t, most_group_depth> open_groups{};
    std::size_t depth = 0;
    for (;;) {
      skip_separators();
      const char c = peek();
      if (c == 0) {
        fail("missing ')'");
      }
      if (c == ')') {
        ++pos_;
        if (depth == 0) {
          break;
        }
        const std::int32_t open = open_groups[--depth];
        builder_.set_partner(open, op_count_);
        LayoutOp close{.kind = OpKind::group_close};
        close.partner = open;
        add(close);
        continue;
      }
      if (c == '\'' || c == '"') {
        quoted_text(c);
        continue;
      }
      if (c == '/') {
        ++pos_;
        add({.kind = OpKind::slash});
        continue;
      }
      if (c == ':') {
        ++pos_;
        add({.kind = OpKind::colon});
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
      if (is_digit(peek())) {
        count = number();
        has_count = true;
      }
      const char letter = to_upper(peek());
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
        if (depth == most_group_depth) {
          fail("groups nested too deeply");
        }
        if (depth == 0) {
          reversion_ = op_count_;
        }
        open_groups[depth++] = op_count_;
        add({.kind = OpKind::group_open, .repeat = count});
        break;
      }
      case 'X':
        add({.kind = OpKind::skip, .width = count});
        break;
      case 'P':
        if (!has_count) {
          fail("P needs a scale factor");
        }
        add({.kind = OpKind::scale, .digits = negative ? -count : count});
        break;
      case 'T': {
        if (has_count) {
          fail("T takes no repeat count");
        }
        skip_blanks();
        const std::int32_t column = number();
        add({.kind = OpKind::tab, .width = column});
        if (column < 1) {
          fail("T needs a column of at least 1");
        }
        break;
      }
      case 'B': {
        if (has_count) {
          fail("BN takes no repeat count");
        }
        skip_blanks();
        if (to_upper(peek()) != 'N') {
          fail("only BN is known among the blank modes");
        }
        ++pos_;
        add({.kind = OpKind::blank_null});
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
    if (depth != 0) {
      fail("missing ')'");
    }
    add({.kind = OpKind::end});
    // The scale factor applies to E editing; an F after a P would need the
    // scaled fixed form, which no layout of the system uses.
    if (scaled_fixed_) {
      pos_ = 0;
      fail("F after a non-zero scale factor is not supported");
    }
    return reversion_;
  }

private:
  // Only the ASCII digits and letters count, whatever the locale.
  static constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
  static constexpr char to_upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

  constexpr char peek() const { return pos_ < text_.size() ? text_[pos_] : 0; }

  constexpr void skip_blanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') {
      ++pos_;
    }
  }

  constexpr void skip_separators() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == ',')) {
      ++pos_;
    }
  }

  constexpr std::int32_t number() {
    skip_blanks();
    if (!is_digit(peek())) {
      fail("a number is expected");
    }
    std::int32_t value = 0;
    while (is_digit(peek()) || peek() == ' ') {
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

  constexpr bool optional_dot() {
    skip_blanks();
    if (peek() == '.') {
      ++pos_;
      return true;
    }
    return false;
  }

  constexpr void data(char letter, std::int32_t count) {
    LayoutOp op{.kind = OpKind::data, .letter = letter, .repeat = count};
    skip_blanks();
    if (letter == 'A') {
      if (is_digit(peek())) {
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
    add(op);
  }

  constexpr void quoted_text(char quote) {
    ++pos_;
    const std::uint32_t begin = text_count_;
    for (;;) {
      if (pos_ >= text_.size()) {
        fail("unterminated quoted text");
      }
      const char c = text_[pos_++];
      if (c == quote) {
        if (peek() == quote) {
          add_text(quote);
          ++pos_;
          continue;
        }
        break;
      }
      add_text(c);
    }
    LayoutOp op{.kind = OpKind::text};
    op.text_begin = begin;
    op.text_length = text_count_ - begin;
    add(op);
  }

  constexpr void add(const LayoutOp &op) {
    if (op.kind == OpKind::scale) {
      scaled_ = op.digits != 0;
    } else if (op.kind == OpKind::data && op.letter == 'F' && scaled_) {
      scaled_fixed_ = true;
    }
    builder_.add(op);
    ++op_count_;
  }

  constexpr void add_text(char c) {
    builder_.add_text(c);
    ++text_count_;
  }

  constexpr void fail(std::string_view why) { builder_.fail(pos_, why); }

  std::string_view text_;
  Builder &builder_;
  std::size_t pos_ = 0;
  std::int32_t op_count_ = 0;
  std::uint32_t text_count_ = 0;
  std::int32_t reversion_ = 0;
  bool scaled_ = false;       // the last kP met is not 0P
  bool scaled_fixed_ = false; // an F came after a non-zero kP
};

// Runs the grammar without building anything, only ever while the code
// compiles. fail() is not constexpr: a malformed layout reaches it, which is
// no constant expression, so the compilation stops there, and the compiler's
// notes show the parser's call with the reason.
struct LayoutChecker {
  constexpr void add(const LayoutOp &) {}
  constexpr void set_partner(std::int32_t, std::int32_t) {}
  constexpr void add_text(char) {}
  void fail(std::size_t, std::string_view) {}
};

constexpr void check_layout(std::string_view text) {
  LayoutChecker checker;
  LayoutParser<LayoutChecker>(text, checker).parse();
}

} // namespace detail
} // namespace ssi
