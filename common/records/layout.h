// A layout ("(I5,3E15.6)", "(6(1X,1pe12.5))", ...) compiled once into a flat
// program of small operations, then run by the record writer and reader.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout_grammar.h"

namespace ssi {

// One step of a layout whose columns are all known in advance, with its
// groups unrolled: what the walker does, recorded once.
struct PlanStep {
  enum class Kind : std::uint8_t { text, data, slash, colon, end };
  Kind kind;
  char letter = 0;
  bool has_min = false;
  std::int8_t scale = 0;
  std::int32_t column = 0; // 0-based
  std::int32_t width = 0;
  std::int32_t digits = 0;
  std::int32_t min_digits = 0;
  std::uint32_t text_begin = 0;
  std::uint32_t text_length = 0;
};

// Whether a layout may be run from its unrolled plan (tests run both ways).
enum class Unrolling { allowed, never };

// A layout written as a string literal, checked while the code compiles: a
// malformed one is not a constant expression, so the program does not build.
//   static const Layout line{"(I5,3E15.6)"};
// The programs write theirs with the _layout suffix instead (below), which
// checks them the same way and also enters them in the registry: inside a
// constructor the literal is only a value, never a template argument, so
// this spelling can be checked but not registered. Tests and tools use it.
class LayoutLiteral {
public:
  template <std::size_t N>
  consteval LayoutLiteral(const char (&text)[N]) : text_(text, N - 1) { // NOLINT: implicit
    detail::check_layout(text_);
  }
  constexpr std::string_view text() const { return text_; }

private:
  std::string_view text_;
};

namespace detail {

// The text of a program's layout as a template argument, so that each
// distinct layout can have a variable of its own (see registered_layout).
template <std::size_t N> struct LayoutText {
  char chars[N] = {};
  consteval LayoutText(const char (&text)[N]) { // NOLINT: implicit
    std::copy_n(text, N, chars);
  }
  constexpr std::string_view view() const { return std::string_view(chars, N - 1); }
};

bool register_layout(std::string_view text);

// The registry of the programs' layouts. A layout is written in the programs
// as a function-local static, compiled on first use, so its constructor runs
// only if the code around it does: a test could never see them all by
// constructing them. Instead each distinct literal written with the _layout
// suffix instantiates this variable (Layout's constructor names it), and the
// initialisation of a variable with static storage runs before main whether
// or not the function that names it ever runs. A program therefore holds,
// from its start, the text of every layout of every object file linked into
// it, at the cost of one entry per distinct layout; the test that walks the
// registry takes every object file of the programs' libraries. Simpler than
// a linker section, and the layouts stay at their call sites, compiled on
// first use like any other.
template <LayoutText Text> inline const bool registered_layout = register_layout(Text.view());

template <LayoutText Text> struct ProgramLayoutText {};

} // namespace detail

// A layout of the programs: checked while the code compiles, as any literal,
// and entered in the registry of the programs' layouts (program_layouts()).
//   static const Layout line{"(I5,3E15.6)"_layout};
// The check runs here rather than in LayoutText's constructor, where a failure
// would only make the template argument unusable and the compiler would not
// say why.
template <detail::LayoutText Text> consteval detail::ProgramLayoutText<Text> operator""_layout() {
  detail::check_layout(Text.view());
  return {};
}

// The text of every layout written with the _layout suffix in the code linked
// into the process, each once, in no particular order.
std::span<const std::string_view> program_layouts();

// Marks a layout whose text is known only when the program runs (a test's
// table, a fuzzer's input): it is checked as it is compiled, and a malformed
// one is a programming error, reported with the layout and the offset of the
// fault.
struct RunTimeText {
  explicit RunTimeText() = default;
};
inline constexpr RunTimeText run_time_text{};

class Layout {
public:
  // Each compiles the layout when it is constructed, the same way; they
  // differ in what was checked before (see LayoutLiteral, _layout and
  // RunTimeText).
  explicit Layout(LayoutLiteral text) : Layout(run_time_text, text.text()) {}
  template <detail::LayoutText Text>
  explicit Layout(detail::ProgramLayoutText<Text>) : Layout(run_time_text, Text.view()) {
    // Naming the variable instantiates it, which is what registers the text.
    static_cast<void>(detail::registered_layout<Text>);
  }
  Layout(RunTimeText, std::string_view text, Unrolling unrolling = Unrolling::allowed);

  const std::vector<LayoutOp> &ops() const { return ops_; }
  std::int32_t reversion() const { return reversion_; }
  std::string_view text() const { return text_; }
  std::string_view text_of(const LayoutOp &op) const {
    return std::string_view(texts_).substr(op.text_begin, op.text_length);
  }
  std::string_view text_of(const PlanStep &step) const {
    return std::string_view(texts_).substr(step.text_begin, step.text_length);
  }

  // The unrolled plan, recorded from one walk over the layout: the steps from
  // the start to the end of the layout, then (from plan_reversion()) the
  // steps taken again when values remain. Empty when a column depends on a
  // value (A without a width) or the layout unrolls to too many steps; the
  // walker then runs the layout.
  const std::vector<PlanStep> &plan() const { return plan_; }
  std::size_t plan_reversion() const { return plan_reversion_; }

private:
  std::string text_;
  std::string texts_; // quoted texts, quotes undoubled
  std::vector<LayoutOp> ops_;
  std::int32_t reversion_ = 0; // where the layout is taken up again when values remain
  std::vector<PlanStep> plan_;
  std::size_t plan_reversion_ = 0;

  void build_plan();
};

} // namespace ssi
