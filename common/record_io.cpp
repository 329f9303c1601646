/*
 * Carries out formatted reads and writes by pairing a layout's descriptors with a list of items. A
 * LayoutWalker drives an output or input context, which keeps the column position and moves
 * between records, and stops at each descriptor that needs a value; write_value() or read_value()
 * then converts one item there. The same two loops serve units and in-memory records. An item
 * whose kind does not suit its descriptor is an internal error, whereas bad input data comes back
 * as an IoStatus.
 */
#include "record_io.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "check.h"
#include "diagnostic.h"
#include "edit_input.h"
#include "edit_output.h"
#include "item_cursor.h"
#include "layout_walker.h"
#include "units.h"

namespace ssi::detail {
namespace {

[[noreturn]] void mismatch(const Layout &layout, const LayoutOp &op) {
  std::string what = "value of the wrong type for descriptor ";
  what += op.letter;
  what += " in layout ";
  what.append(layout.text());
  internal_error(what);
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
  // Columns count from 1 and positions from 0, so column 1 is position 0. The move is absolute and
  // may go backwards.
  void tab(int column) { pos_ = static_cast<std::size_t>(column - 1); }
  bool next_record() {
    buffer_.end_record();
    pos_ = 0;
    return true;
  }
  char *field(std::size_t width) {
    char *out = buffer_.put(pos_, width);
    pos_ += width;
    return out;
  }

private:
  OutBuffer &buffer_;
  std::size_t pos_ = 0;
};

void write_value(OutputContext &context, const Layout &layout, const LayoutOp &op, int scale,
                 OutCursor &values) {
  const ItemKind kind = values.item().kind;
  switch (op.letter) {
  case 'I':
    if (kind != ItemKind::integer) {
      mismatch(layout, op);
    }
    // Without a minimum in the descriptor, one digit is asked for.
    edit_integer(context.field(static_cast<std::size_t>(op.width)), op.width,
                 op.has_min ? op.min_digits : 1, values.integer());
    return;
  case 'E':
    if (kind != ItemKind::real) {
      mismatch(layout, op);
    }
    edit_exponent(context.field(static_cast<std::size_t>(op.width)), op.width, op.digits, scale,
                  values.real());
    return;
  case 'F':
    if (kind != ItemKind::real) {
      mismatch(layout, op);
    }
    edit_fixed(context.field(static_cast<std::size_t>(op.width)), op.width, op.digits,
               values.real());
    return;
  default: {
    if (kind != ItemKind::chars) {
      mismatch(layout, op);
    }
    const std::string_view text = values.chars();
    // Without a width the text takes exactly its own length.
    if (!op.has_width) {
      context.text(text);
      return;
    }
    const auto width = static_cast<std::size_t>(op.width);
    char *out = context.field(width);
    // Text too long for the field keeps its leftmost characters: "abcdef" in width 4 gives "abcd".
    // Shorter text is set to the right, so "abc" in width 5 gets two blanks before it.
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

void run_write(OutBuffer &buffer, const Layout &layout, std::span<const OutItem> items) {
  OutputContext context(buffer);
  LayoutWalker walker(layout);
  OutCursor values(items);
  while (values.more()) {
    // Unlike run_read(), the result is used without a null test: next_record() of the output
    // context always succeeds.
    const LayoutOp *op = walker.next(context, true);
    write_value(context, layout, *op, walker.scale(), values);
  }
  // With the values used up, the walker is called once more before the record is closed, so that
  // anything it still puts out lands in this record. An empty item list also comes through here
  // and still ends one record.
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
    // The source gives the same false for both cases; the status kept here tells a failed read
    // from the end of the input.
    status_ = source_.failed() ? IoStatus::error : IoStatus::end;
    return false;
  }
  // The w columns from the current position; columns past the record's end
  // are blanks and are left out of the view.
  std::string_view field(std::size_t width) {
    const std::size_t at = pos_;
    // The position advances by the full width even on a short record, so later fields keep their
    // columns. With a 6-character line, width 4 at position 4 yields two characters, and the next
    // field starts at 8 and is empty.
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

// Copies from the left, cutting what does not fit and filling the rest with blanks: "abc" into
// five characters becomes "abc" and two blanks.
void assign_chars(std::span<char> target, std::string_view text) {
  const std::size_t n = std::min(text.size(), target.size());
  std::memcpy(target.data(), text.data(), n);
  std::memset(target.data() + n, ' ', target.size() - n);
}

bool read_value(InputContext &context, const Layout &layout, const LayoutOp &op, int scale,
                InCursor &values) {
  const ItemKind kind = values.kind();
  switch (op.letter) {
  case 'I': {
    if (kind != ItemKind::integer) {
      mismatch(layout, op);
    }
    std::int64_t value = 0;
    // An empty or blank field converts to zero, so a record that is too short gives zeros rather
    // than an error. The item is set only after a successful conversion.
    if (!parse_integer(context.field(static_cast<std::size_t>(op.width)), value)) {
      return false;
    }
    values.set_integer(value);
    return true;
  }
  case 'E':
  case 'F': {
    if (kind != ItemKind::real) {
      mismatch(layout, op);
    }
    double value = 0.0;
    if (!parse_real(context.field(static_cast<std::size_t>(op.width)), op.digits, scale,
                    value)) {
      return false;
    }
    values.set_real(value);
    return true;
  }
  default: {
    if (kind != ItemKind::chars) {
      mismatch(layout, op);
    }
    const std::span<char> target = values.chars();
    // The target is taken before the cursor moves on to the next item.
    values.skip();
    if (!op.has_width) {
      // Without a width, the length of the target decides how many columns are read.
      assign_chars(target, context.field(target.size()));
      return true;
    }
    const auto width = static_cast<std::size_t>(op.width);
    const std::string_view field = context.field(width);
    if (width <= target.size()) {
      assign_chars(target, field);
      return true;
    }
    // The rightmost characters of the w columns (blanks past the record's end).
    const std::size_t skip = width - target.size();
    // Blanks go in first because the record may end inside the field. With width 8 and a
    // 3-character target, 5 columns are skipped; if only 7 are present, two characters are copied
    // and the third stays blank.
    std::memset(target.data(), ' ', target.size());
    if (field.size() > skip) {
      const std::string_view tail = field.substr(skip);
      std::memcpy(target.data(), tail.data(), tail.size());
    }
    return true;
  }
  }
}

IoStatus run_read(LineSource &source, const Layout &layout, std::span<const InItem> items) {
  InputContext context(source);
  // The first record is fetched before any descriptor is handled, so even an empty item list
  // consumes one.
  if (!context.start()) {
    return context.status();
  }
  LayoutWalker walker(layout);
  InCursor values(items);
  while (values.more()) {
    const LayoutOp *op = walker.next(context, true);
    // No descriptor means that the walk could not go on; the context's status says why. Items
    // already set keep their new values.
    if (op == nullptr) {
      return context.status();
    }
    if (!read_value(context, layout, *op, walker.scale(), values)) {
      return IoStatus::error;
    }
  }
  // This last step may also move to another record; if that fails, the status returned is not ok
  // although every item has been set.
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
  // end_record() closes each record, so a layout that moves to a second record leaves a line feed
  // inside the text, which is refused here. The single line left is then cut or padded to the size
  // of the target.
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

void read_failed(IoStatus status, int unit, std::source_location where) {
  // Any status other than end is reported as a read error.
  runtime_diagnostic(status == IoStatus::end ? "fin de fichier" : "erreur de lecture", unit,
                     unit_file_name(unit), where);
}

void read_failed_in_memory(IoStatus status, std::source_location where) {
  // There is no unit here, so -1 and a fixed name stand in for the number and the file name.
  runtime_diagnostic(status == IoStatus::end ? "fin de fichier" : "erreur de lecture", -1,
                     "enregistrement interne", where);
}

} // namespace ssi::detail
