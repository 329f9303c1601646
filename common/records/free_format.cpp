/*
 * Writes the values of one statement as a free-format line, and reads such values back from a unit
 * or a string. Writing walks the items with a cursor and places each value at a running column of
 * the unit's buffer. Both kinds of reading meet in run_list_read: the scanner cuts tokens out of
 * successive lines, repeat counts are taken off, and store converts each token to the kind of the
 * variable the cursor stands on. Scanner and cursors live for one statement, so the scanner's
 * place within a line is not carried over to the next.
 */
#include "free_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/check.h"
#include "edit_input.h"
#include "files/units.h"
#include "item_cursor.h"
#include "read_failure.h"

namespace ssi::detail {
namespace {

// The longest std::int64_t, -9223372036854775808, has exactly 20 characters, so put_integer needs
// no case for a value that does not fit.
constexpr std::size_t integer_width = 20;
// The exponent form takes at most 24 characters. The fixed form takes at most 20 plus its five
// blanks, which a negative value such as -0.5 fills exactly.
constexpr std::size_t real_width = 25;

// A real in 25 columns with 17 significant digits: fixed notation followed by
// five blanks for magnitudes from 0.1 up to seventeen digits before the
// point; otherwise d.dddE+xxx.
void put_real(char *out, double value) {
  std::memset(out, ' ', real_width);
  if (!std::isfinite(value)) {
    const char *word = std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
    const std::size_t n = std::strlen(word);
    std::memcpy(out + real_width - n, word, n);
    return;
  }
  char digits[40];
  // Rounding to 17 digits comes before the choice of notation, so a carry into the next power of
  // ten is already in the exponent tested below.
  const auto result = std::to_chars(digits, digits + sizeof digits, std::fabs(value),
                                    std::chars_format::scientific, 16);
  const char *e = result.ptr;
  while (*--e != 'e') {
  }
  int exponent = 0;
  // from_chars refuses a leading '+', so that is stepped over, while a '-' is left for it to read.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), result.ptr, exponent);
  if (value == 0.0) {
    exponent = 0;
  }
  char mantissa[17]; // the 17 significant digits
  mantissa[0] = digits[0];
  std::memcpy(mantissa + 1, digits + 2, 16);

  char field[40];
  std::size_t n = 0;
  // signbit rather than a comparison with zero, so that -0.0 keeps its minus.
  if (std::signbit(value)) {
    field[n++] = '-';
  }
  if (exponent >= -1 && exponent <= 16) {
    if (exponent == -1) {
      field[n++] = '0';
      field[n++] = '.';
      std::memcpy(field + n, mantissa, 17);
      n += 17;
    } else {
      // 1234.5 has exponent 3: four digits go before the point and 13 after it. At exponent 16 all
      // 17 stand before the point and the second copy has length zero.
      const auto before = static_cast<std::size_t>(exponent + 1);
      std::memcpy(field + n, mantissa, before);
      n += before;
      field[n++] = '.';
      std::memcpy(field + n, mantissa + before, 17 - before);
      n += 17 - before;
    }
    std::memcpy(out + (real_width - 5 - n), field, n);
    return;
  }
  field[n++] = mantissa[0];
  field[n++] = '.';
  std::memcpy(field + n, mantissa + 1, 16);
  n += 16;
  field[n++] = 'E';
  field[n++] = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  // Three exponent digits are written even for small exponents, 1e-5 ending in E-005; no double
  // needs more.
  field[n++] = static_cast<char>('0' + magnitude / 100);
  field[n++] = static_cast<char>('0' + magnitude / 10 % 10);
  field[n++] = static_cast<char>('0' + magnitude % 10);
  std::memcpy(out + (real_width - n), field, n);
}

void put_integer(char *out, std::int64_t value) {
  std::memset(out, ' ', integer_width);
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  const auto n = static_cast<std::size_t>(result.ptr - digits);
  std::memcpy(out + integer_width - n, digits, n);
}

// Values separated by blanks, commas or line ends, across as many lines as
// the read needs. A comma next to another separator is part of it; two
// commas in a row leave a null value (the variable keeps its value).
class ListScanner {
public:
  enum class Next { value, null, slash, end, error };

  explicit ListScanner(LineSource &source) : source_(source) {}

  // Skips blanks and used-up lines until it can report something. The token is a view into the
  // current line, so the caller must be done with it before asking for the next.
  Next next(std::string_view &token) {
    for (;;) {
      if (!have_line_) {
        if (!source_.next_line(line_)) {
          if (source_.failed()) {
            note_unreadable();
            return Next::error;
          }
          return Next::end;
        }
        have_line_ = true;
        pos_ = 0;
      }
      while (pos_ < line_.size() && line_[pos_] == ' ') {
        ++pos_;
      }
      // A line end separates like a blank. after_value_ survives it, so a comma that opens the
      // next line still belongs to the value before it.
      if (pos_ >= line_.size()) {
        have_line_ = false;
        continue;
      }
      const char c = line_[pos_];
      if (c == ',') {
        ++pos_;
        // In "1,,2" the first comma only closes the 1 and clears the flag, the second is a null,
        // and then comes 2. A comma before the first value is a null too.
        if (after_value_) {
          after_value_ = false;
          continue;
        }
        return Next::null;
      }
      if (c == '/') {
        return Next::slash;
      }
      std::size_t end = pos_ + 1;
      // Inside quotes blanks, commas and slashes are ordinary characters. The token keeps its
      // quotes, and a text without a closing quote stops at the line end.
      if (c == '\'' || c == '"') {
        while (end < line_.size() && line_[end] != c) {
          ++end;
        }
        end = std::min(end + 1, line_.size());
      } else {
        while (end < line_.size() && line_[end] != ' ' && line_[end] != ',' && line_[end] != '/') {
          ++end;
        }
      }
      token = line_.substr(pos_, end - pos_);
      pos_ = end;
      after_value_ = true;
      return Next::value;
    }
  }

private:
  LineSource &source_;
  std::string_view line_;
  std::size_t pos_ = 0;
  bool have_line_ = false;
  bool after_value_ = false;
};

// Converts one token into the variable under the cursor. On false neither the variable nor the
// cursor has been touched, which lets the caller name the kind that failed.
bool store(InCursor &values, std::string_view token) {
  switch (values.kind()) {
  case ItemKind::integer: {
    std::int64_t value = 0;
    // Only a quoted token can contain a blank, since the scanner ends the others there; such a
    // token is refused as an integer.
    if (token.find(' ') != std::string_view::npos || !parse_integer(token, value)) {
      return false;
    }
    values.set_integer(value);
    return true;
  }
  case ItemKind::real: {
    double value = 0.0;
    if (!parse_real(token, 0, 0, value)) {
      return false;
    }
    values.set_real(value);
    return true;
  }
  case ItemKind::logical: {
    bool value = false;
    if (!parse_logical(token, value)) {
      return false;
    }
    values.set_logical(value);
    return true;
  }
  case ItemKind::chars: {
    if (!token.empty() && (token.front() == '\'' || token.front() == '"')) {
      token.remove_prefix(1);
      if (!token.empty() && (token.back() == '\'' || token.back() == '"')) {
        token.remove_suffix(1);
      }
    }
    const std::span<char> target = values.chars();
    // A long text is cut and a short one padded: 'ab' read into four characters gives ab and two
    // blanks, and '' gives all blanks.
    const std::size_t n = std::min(token.size(), target.size());
    std::memcpy(target.data(), token.data(), n);
    std::memset(target.data() + n, ' ', target.size() - n);
    values.skip();
    return true;
  }
  }
  return false;
}

// Fills the items in order until none is left, a slash comes or something fails. Values stored
// before a failure stay stored.
IoStatus run_list_read(LineSource &source, std::span<const InItem> items) {
  ListScanner scanner(source);
  InCursor values(items);
  std::string_view token;
  // A list-directed read always takes at least one record.
  bool any = false;
  while (values.more()) {
    const ListScanner::Next next = scanner.next(token);
    switch (next) {
    case ListScanner::Next::end:
      note_end(values.kind());
      return IoStatus::end;
    case ListScanner::Next::error:
      note_unreadable();
      return IoStatus::error;
    // The variables not yet reached keep their values, and the read still counts as successful.
    case ListScanner::Next::slash:
      return IoStatus::ok;
    case ListScanner::Next::null:
      values.skip();
      break;
    case ListScanner::Next::value: {
      // r*value repeats a value, r* gives r null values.
      std::int64_t repeat = 1;
      // "3*1.5" becomes repeat 3 and token "1.5"; "2*" leaves an empty token, hence two nulls.
      // Text such as a*b stays whole because digits alone must precede the star.
      const std::size_t star = token.find('*');
      if (star != std::string_view::npos && star > 0 && token.front() != '\'' &&
          token.front() != '"' &&
          token.substr(0, star).find_first_not_of("0123456789") == std::string_view::npos) {
        if (!parse_integer(token.substr(0, star), repeat) || repeat < 1) {
          note_malformed(ItemKind::integer, token);
          return IoStatus::error;
        }
        token.remove_prefix(star + 1);
      }
      // A count larger than the variables left is no error; the surplus is dropped.
      for (std::int64_t k = 0; k < repeat && values.more(); ++k) {
        if (token.empty()) {
          values.skip();
        } else if (!store(values, token)) {
          note_malformed(values.kind(), token);
          return IoStatus::error;
        }
      }
      break;
    }
    }
    any = true;
  }
  // True only for a read without items, since each pass of the loop that does not return sets the
  // flag. One line is then taken and ignored.
  if (!any) {
    std::string_view line;
    if (!source.next_line(line)) {
      if (source.failed()) {
        note_unreadable();
        return IoStatus::error;
      }
      note_end(ItemKind::chars);
      return IoStatus::end;
    }
  }
  return IoStatus::ok;
}

} // namespace

void write_list_statement(int unit, std::span<const OutItem> items) {
  OutBuffer &buffer = output_of(unit);
  buffer.begin_record();
  OutCursor values(items);
  if (!values.more()) {
    // A write of no value is an empty line.
    buffer.end_record();
    return;
  }
  std::size_t pos = 0;
  *buffer.put(pos++, 1) = ' ';
  bool first = true;
  bool after_text = false;
  while (values.more()) {
    const ItemKind kind = values.item().kind;
    const bool text = kind == ItemKind::chars;
    // Neighbouring texts are joined without a gap, so "ab" and "cd" give " abcd", while "n =" and
    // 5 get a blank between the text and the 20 columns of the integer.
    if (!first && !(text && after_text)) {
      *buffer.put(pos++, 1) = ' ';
    }
    first = false;
    after_text = text;
    switch (kind) {
    case ItemKind::integer:
      put_integer(buffer.put(pos, integer_width), values.integer());
      pos += integer_width;
      break;
    case ItemKind::real:
      put_real(buffer.put(pos, real_width), values.real());
      pos += real_width;
      break;
    case ItemKind::logical:
      *buffer.put(pos++, 1) = values.logical() ? 'T' : 'F';
      break;
    case ItemKind::chars: {
      const std::string_view value = values.chars();
      std::memcpy(buffer.put(pos, value.size()), value.data(), value.size());
      pos += value.size();
      break;
    }
    }
  }
  buffer.end_record();
}

IoStatus read_list_statement(int unit, std::span<const InItem> items) {
  return run_list_read(input_of(unit), items);
}

IoStatus read_list_statement_from(std::string_view record, std::span<const InItem> items) {
  StringLineSource source(record);
  return run_list_read(source, items);
}

} // namespace ssi::detail
