// Runs a compiled layout: control operations (text, X, T, /, :, BN, kP,
// groups, reversion) act on the context as they are met, and the walk stops
// at each data descriptor to hand it to the statement with the next value.
#pragma once

#include <array>
#include <cstdint>

#include "base/check.h"
#include "layout.h"

namespace ssi::detail {

// Context: text(view), skip(n), tab(column), next_record() for a slash,
// colon() for a colon passed with values still to come, and revert() when
// values remain at the end of the layout, which ends the record before the
// layout is taken up again. next_record() and revert() return false when the
// statement must end (no record to go to).
class LayoutWalker {
public:
  explicit LayoutWalker(const Layout &layout) : layout_(layout), ops_(layout.ops().data()) {}

  int scale() const { return scale_; }

  // The next data descriptor for a value, or nullptr when the statement ends
  // (with `more` false: at the next data descriptor, at a colon, or at the
  // end of the layout; otherwise only when the context cannot go on).
  template <class Context> const LayoutOp *next(Context &context, bool more) {
    for (;;) {
      const LayoutOp &op = ops_[pc_];
      switch (op.kind) {
      case OpKind::data:
        if (!more) {
          return nullptr;
        }
        if (data_left_ == 0) {
          data_left_ = op.repeat;
        }
        if (--data_left_ == 0) {
          ++pc_;
        }
        found_data_ = true;
        return &op;
      case OpKind::text:
        context.text(layout_.text_of(op));
        break;
      case OpKind::skip:
        context.skip(op.width);
        break;
      case OpKind::tab:
        context.tab(op.width);
        break;
      case OpKind::slash:
        if (!context.next_record()) {
          return nullptr;
        }
        break;
      case OpKind::colon:
        if (!more) {
          return nullptr;
        }
        context.colon();
        break;
      case OpKind::blank_null:
        break;
      case OpKind::scale:
        scale_ = op.digits;
        break;
      case OpKind::group_open:
        SSI_CHECK(depth_ < stack_.size(), "layout groups nested too deeply");
        stack_[depth_++] = {pc_, op.repeat};
        break;
      case OpKind::group_close: {
        Level &level = stack_[depth_ - 1];
        if (--level.left > 0) {
          pc_ = level.open + 1;
          continue;
        }
        --depth_;
        break;
      }
      case OpKind::end:
        if (!more) {
          return nullptr;
        }
        // Values remain: a new record, and the layout again from its last
        // top-level group (or its start).
        SSI_CHECK(layout_.reversion() >= 0 && found_data_,
                  "values left over for a layout without data descriptors");
        found_data_ = false;
        if (!context.revert()) {
          return nullptr;
        }
        pc_ = layout_.reversion();
        continue;
      }
      ++pc_;
    }
  }

private:
  struct Level {
    std::int32_t open;
    std::int32_t left;
  };

  const Layout &layout_;
  const LayoutOp *ops_;
  std::int32_t pc_ = 0;
  std::int32_t data_left_ = 0;
  std::array<Level, most_group_depth> stack_; // only the first depth_ entries are live
  std::uint32_t depth_ = 0;
  int scale_ = 0;
  bool found_data_ = false;
};

} // namespace ssi::detail
