// A layout ("(I5,3E15.6)", "(6(1X,1pe12.5))", ...) compiled once into a flat
// program of small operations, then run by the record writer and reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

class Layout {
public:
  // Compiles the layout; a malformed layout is a programming error, reported
  // with the layout and the offset of the fault.
  explicit Layout(std::string_view text, Unrolling unrolling = Unrolling::allowed);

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
