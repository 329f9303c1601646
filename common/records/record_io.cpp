#include "record_io.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "base/check.h"
#include "base/diagnostic.h"
#include "base/located_error.h"
#include "edit_input.h"
#include "edit_output.h"
#include "files/units.h"
#include "item_cursor.h"
#include "layout_walker.h"
#include "read_failure.h"

namespace ssi::detail {
namespace {

[[noreturn]] void mismatch(const Layout &layout, char letter) {
  std::string what = "value of the wrong type for descriptor ";
  what += letter;
  what += " in layout ";
  what.append(layout.text());
  internal_error(what);
}

// A data descriptor as the statement meets it: from the unrolled plan, or
// from the walker with the scale factor in force.
struct FieldEdit {
  char letter;
  bool has_width;
  bool has_min;
  int width;
  int digits;
  int min_digits;
  int scale;
};

FieldEdit edit_of(const LayoutOp &op, int scale) {
  return {op.letter, op.has_width, op.has_min, op.width, op.digits, op.min_digits, scale};
}

FieldEdit edit_of(const PlanStep &step) {
  return {step.letter, true, step.has_min, step.width, step.digits, step.min_digits, step.scale};
}

// ---- writing ----

class OutputContext {
public:
  explicit OutputContext(OutBuffer &buffer) : buffer_(buffer) { buffer_.begin_record(); }
  void text(std::string_view text) {
    std::memcpy(buffer_.put(pos_, text.size()), text.data(), text.size());
    pos_ += text.size();
  }
  void skip(int count) { pos_ += static_cast<std::size_t>(count); }
  void tab(int column) { pos_ = static_cast<std::size_t>(column - 1); }
  bool next_record() {
    buffer_.end_record();
    pos_ = 0;
    return true;
  }
  void colon() {}
  bool revert() { return next_record(); }
  char *field(std::size_t width) {
    char *out = buffer_.put(pos_, width);
    pos_ += width;
    return out;
  }

private:
  OutBuffer &buffer_;
  std::size_t pos_ = 0;
};

// Writes one value in its w columns at `out`.
[[gnu::always_inline]] inline void write_field(char *out, const Layout &layout,
                                               const FieldEdit &edit, OutCursor &values) {
  const ItemKind kind = values.item().kind;
  switch (edit.letter) {
  case 'I':
    if (kind != ItemKind::integer) {
      mismatch(layout, edit.letter);
    }
    edit_integer(out, edit.width, edit.has_min ? edit.min_digits : 1, values.integer());
    return;
  case 'E':
    if (kind != ItemKind::real) {
      mismatch(layout, edit.letter);
    }
    edit_exponent(out, edit.width, edit.digits, edit.scale, values.real());
    return;
  case 'F':
    if (kind != ItemKind::real) {
      mismatch(layout, edit.letter);
    }
    edit_fixed(out, edit.width, edit.digits, values.real());
    return;
  default: {
    if (kind != ItemKind::chars) {
      mismatch(layout, edit.letter);
    }
    // Aw: a shorter value is right-aligned, a longer one cut to its first w characters.
    const std::string_view text = values.chars();
    const auto width = static_cast<std::size_t>(edit.width);
    if (text.size() >= width) {
      std::memcpy(out, text.data(), width);
      return;
    }
    std::memset(out, ' ', width - text.size());
    std::memcpy(out + (width - text.size()), text.data(), text.size());
    return;
  }
  }
}

// write_field for a step of the plan, read where it lies rather than copied
// into a FieldEdit, with E, the commonest, tested first.
[[gnu::always_inline]] inline void write_plan_field(char *out, const Layout &layout,
                                                    const PlanStep &step, OutCursor &values) {
  const ItemKind kind = values.item().kind;
  if (step.letter == 'E') {
    if (kind != ItemKind::real) {
      mismatch(layout, step.letter);
    }
    edit_exponent(out, step.width, step.digits, step.scale, values.real());
    return;
  }
  if (step.letter == 'I') {
    if (kind != ItemKind::integer) {
      mismatch(layout, step.letter);
    }
    edit_integer(out, step.width, step.has_min ? step.min_digits : 1, values.integer());
    return;
  }
  write_field(out, layout, edit_of(step), values);
}

void run_write_plan(OutBuffer &buffer, const Layout &layout, std::span<const OutItem> items) {
  const std::vector<PlanStep> &plan = layout.plan();
  std::size_t next = 0;
  buffer.begin_record();
  OutCursor values(items);
  auto put_text = [&](const PlanStep &step) {
    const std::string_view text = layout.text_of(step);
    std::memcpy(buffer.put(static_cast<std::size_t>(step.column), text.size()), text.data(),
                text.size());
  };
  while (values.more()) {
    const PlanStep &step = plan[next++];
    switch (step.kind) {
    case PlanStep::Kind::data:
      write_plan_field(
          buffer.put(static_cast<std::size_t>(step.column), static_cast<std::size_t>(step.width)),
          layout, step, values);
      break;
    case PlanStep::Kind::text:
      put_text(step);
      break;
    case PlanStep::Kind::slash:
      buffer.end_record();
      break;
    case PlanStep::Kind::colon:
      break;
    case PlanStep::Kind::end:
      buffer.end_record();
      next = layout.plan_reversion();
      break;
    }
  }
  // With the values written, text and slashes run on to the next data
  // descriptor, a colon or the end.
  for (;; ++next) {
    const PlanStep &step = plan[next];
    if (step.kind == PlanStep::Kind::text) {
      put_text(step);
    } else if (step.kind == PlanStep::Kind::slash) {
      buffer.end_record();
    } else {
      break;
    }
  }
  buffer.end_record();
}

void run_write(OutBuffer &buffer, const Layout &layout, std::span<const OutItem> items) {
  if (!layout.plan().empty()) {
    run_write_plan(buffer, layout, items);
    return;
  }
  OutputContext context(buffer);
  LayoutWalker walker(layout);
  OutCursor values(items);
  while (values.more()) {
    const LayoutOp *op = walker.next(context, true);
    if (op->letter == 'A' && !op->has_width) {
      // A: the value at its full length.
      if (values.item().kind != ItemKind::chars) {
        mismatch(layout, op->letter);
      }
      context.text(values.chars());
      continue;
    }
    write_field(context.field(static_cast<std::size_t>(op->width)), layout,
                edit_of(*op, walker.scale()), values);
  }
  walker.next(context, false);
  context.next_record();
}

// ---- reading ----

class InputContext {
public:
  explicit InputContext(LineSource &source) : source_(source) {}
  bool start() { return next_record(); }
  void text(std::string_view text) { pos_ += text.size(); }
  void skip(int count) { pos_ += static_cast<std::size_t>(count); }
  void tab(int column) { pos_ = static_cast<std::size_t>(column - 1); }
  bool next_record() {
    pos_ = 0;
    if (source_.next_line(line_)) {
      return true;
    }
    status_ = source_.failed() ? IoStatus::error : IoStatus::end;
    if (source_.failed()) {
      note_unreadable();
    }
    return false;
  }
  void colon() {}
  bool revert() { return next_record(); }
  // The w columns from the current position; columns past the record's end
  // are blanks and are left out of the view.
  std::string_view field(std::size_t width) {
    const std::size_t at = pos_;
    pos_ += width;
    if (at >= line_.size()) {
      return {};
    }
    return line_.substr(at, width);
  }
  IoStatus status() const { return status_; }

private:
  LineSource &source_;
  std::string_view line_;
  std::size_t pos_ = 0;
  IoStatus status_ = IoStatus::ok;
};

void assign_chars(std::span<char> target, std::string_view text) {
  const std::size_t n = std::min(text.size(), target.size());
  if (n > 0) { // an empty field may have no characters behind it at all
    std::memcpy(target.data(), text.data(), n);
  }
  std::memset(target.data() + n, ' ', target.size() - n);
}

// Aw input: w columns into the variable; a field wider than the variable
// gives its rightmost characters (blanks past the record's end).
void assign_field(std::span<char> target, std::string_view field, std::size_t width) {
  if (width <= target.size()) {
    assign_chars(target, field);
    return;
  }
  const std::size_t skip = width - target.size();
  std::memset(target.data(), ' ', target.size());
  if (field.size() > skip) {
    const std::string_view tail = field.substr(skip);
    std::memcpy(target.data(), tail.data(), tail.size());
  }
}

// Reads one value from the columns of its field.
[[gnu::always_inline]] inline bool read_field(std::string_view field, const Layout &layout,
                                              const FieldEdit &edit, InCursor &values) {
  const ItemKind kind = values.kind();
  switch (edit.letter) {
  case 'I': {
    if (kind != ItemKind::integer) {
      mismatch(layout, edit.letter);
    }
    std::int64_t value = 0;
    if (!parse_integer(field, value)) {
      return false;
    }
    values.set_integer(value);
    return true;
  }
  case 'E':
  case 'F': {
    if (kind != ItemKind::real) {
      mismatch(layout, edit.letter);
    }
    double value = 0.0;
    if (!parse_real(field, edit.digits, edit.scale, value)) {
      return false;
    }
    values.set_real(value);
    return true;
  }
  default: {
    if (kind != ItemKind::chars) {
      mismatch(layout, edit.letter);
    }
    const std::span<char> target = values.chars();
    values.skip();
    assign_field(target, field,
                 edit.has_width ? static_cast<std::size_t>(edit.width) : target.size());
    return true;
  }
  }
}

// Both readers are taken whole into each statement that reads: left to
// itself the compiler calls them, which costs a statement a dozen
// instructions on a path that reads millions of them.
[[gnu::always_inline]] inline IoStatus run_read_plan(LineSource &source, const Layout &layout,
                                                     std::span<const InItem> items) {
  std::string_view line;
  auto next_record = [&] { return source.next_line(line); };
  auto failure = [&] {
    if (!source.failed()) {
      return IoStatus::end;
    }
    note_unreadable();
    return IoStatus::error;
  };
  if (!next_record()) {
    return failure();
  }
  const std::vector<PlanStep> &plan = layout.plan();
  std::size_t next = 0;
  InCursor values(items);
  while (values.more()) {
    const PlanStep &step = plan[next++];
    switch (step.kind) {
    case PlanStep::Kind::data: {
      const auto column = static_cast<std::size_t>(step.column);
      const std::string_view field =
          column < line.size() ? std::string_view(line.data() + column,
                                                  std::min(line.size() - column,
                                                           static_cast<std::size_t>(step.width)))
                               : std::string_view();
      // A real into a real, most of what the statements read, goes straight
      // to its conversion; anything else is dispatched by read_field().
      if ((step.letter == 'E' || step.letter == 'F') && values.kind() == ItemKind::real)
          [[likely]] {
        double value = 0.0;
        if (!parse_real(field, step.digits, step.scale, value)) {
          return IoStatus::error;
        }
        values.set_real(value);
        break;
      }
      if (!read_field(field, layout, edit_of(step), values)) {
        return IoStatus::error;
      }
      break;
    }
    case PlanStep::Kind::text:
    case PlanStep::Kind::colon:
      break;
    case PlanStep::Kind::slash:
      if (!next_record()) {
        return failure();
      }
      break;
    case PlanStep::Kind::end:
      if (!next_record()) {
        return failure();
      }
      next = layout.plan_reversion();
      break;
    }
  }
  for (;; ++next) {
    const PlanStep::Kind kind = plan[next].kind;
    if (kind == PlanStep::Kind::slash) {
      if (!next_record()) {
        return failure();
      }
    } else if (kind != PlanStep::Kind::text) {
      return IoStatus::ok;
    }
  }
}

[[gnu::always_inline]] inline IoStatus run_read(LineSource &source, const Layout &layout,
                                                std::span<const InItem> items) {
  if (!layout.plan().empty()) {
    return run_read_plan(source, layout, items);
  }
  InputContext context(source);
  if (!context.start()) {
    return context.status();
  }
  LayoutWalker walker(layout);
  InCursor values(items);
  while (values.more()) {
    const LayoutOp *op = walker.next(context, true);
    if (op == nullptr) {
      return context.status();
    }
    // A takes as many columns as its variable holds.
    const bool whole_variable = op->letter == 'A' && !op->has_width;
    if (whole_variable && values.kind() != ItemKind::chars) {
      mismatch(layout, op->letter);
    }
    const std::size_t width =
        whole_variable ? values.chars().size() : static_cast<std::size_t>(op->width);
    if (!read_field(context.field(width), layout, edit_of(*op, walker.scale()), values)) {
      return IoStatus::error;
    }
  }
  walker.next(context, false);
  return context.status();
}

} // namespace

void write_statement(int unit, const Layout &layout, std::span<const OutItem> items) {
  run_write(output_of(unit), layout, items);
}

void write_statement_to(std::span<char> record, const Layout &layout,
                        std::span<const OutItem> items) {
  OutBuffer buffer(nullptr, nullptr);
  run_write(buffer, layout, items);
  std::string_view written = buffer.contents();
  written.remove_suffix(1); // the line feed
  SSI_CHECK(written.find('\n') == std::string_view::npos,
            "an in-memory record takes a single line");
  assign_chars(record, written);
}

IoStatus read_statement(int unit, const Layout &layout, std::span<const InItem> items) {
  return run_read(input_of(unit), layout, items);
}

IoStatus read_statement_from(std::string_view record, const Layout &layout,
                             std::span<const InItem> items) {
  StringLineSource source(record);
  return run_read(source, layout, items);
}

// The readers note a malformed field where they convert it, and an
// unreadable file where they read it; the end of a file is noted here, out
// of the reading loops, with the kind of the values read when they are all
// of one kind.
namespace {
[[noreturn]] void read_failed_after(IoStatus status, int unit, SourcePosition where,
                                    std::optional<ItemKind> kind) {
  const std::string_view what = status == IoStatus::end ? "fin de fichier" : "erreur de lecture";
  if (is_standard_stream_unit(unit)) {
    runtime_diagnostic(what, unit, unit_file_name(unit), where);
  }
  if (status == IoStatus::end && kind) {
    note_end(*kind);
  }
  // A file names the line that failed or, at its end, the count of its lines.
  input_diagnostic(what, unit, last_line_read(unit), describe(last_read_failure()), where);
}
} // namespace

void read_failed(IoStatus status, int unit, SourcePosition where, std::span<const InItem> items) {
  std::optional<ItemKind> kind;
  if (!items.empty()) {
    const ItemKind first = items.front().kind;
    const bool one_kind = std::all_of(items.begin(), items.end(),
                                      [first](const InItem &item) { return item.kind == first; });
    kind = one_kind ? first : ItemKind::chars;
  }
  read_failed_after(status, unit, where, kind);
}

void read_failed(IoStatus status, int unit, SourcePosition where, ItemKind kind) {
  read_failed_after(status, unit, where, kind);
}

} // namespace ssi::detail
