/*
 * Turns the text of the input files into words, numbers and tables of reals. The keyword loop
 * takes a line with read_significant_line, then strips it word by word with take_word, which hands
 * back the word and leaves the shortened line for the next call, so the line itself holds the
 * scanning position. Words become numbers through the convert functions, which leave a bad word to
 * the caller, or the strict ones, which report it as a failed read. The block readers bypass the
 * current line and read straight from the unit; long lists go one statement a line so that parsing
 * can be shared out.
 */
#include "line_scanner.h"

#include <algorithm>
#include <cstring>

#include "base/check.h"
#include "base/cnstop.h"
#include "files/units.h"
#include "generator/model/indexed_table.h"
#include "records/free_format.h"
#include "records/parallel_io.h"
#include "records/record_io.h"

namespace ssi::generator {

namespace {
constexpr std::size_t window = 80;
constexpr std::size_t conversion_width = 20;

void fill_blank(std::span<char> text) { std::fill(text.begin(), text.end(), ' '); }

// Cuts text that is too long and pads short text with blanks, so no old characters survive in the
// target. Source and target must not overlap.
void assign(std::span<char> target, std::string_view text) {
  const std::size_t n = std::min(text.size(), target.size());
  std::copy_n(text.data(), n, target.data());
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(n), target.end(), ' ');
}

// The conversion layouts read a field of 20 columns, so anything past that is left out of the
// number.
std::string_view first_twenty(std::string_view word) {
  return word.substr(0, std::min(word.size(), conversion_width));
}
} // namespace

// Returns true only at the end of the file. A blank line without a comment mark is returned as it
// stands; the keyword loop skips it when it finds no word.
bool read_significant_line(int unit, std::span<char> line) {
  static const Layout whole_line{"(A)"_layout};
  for (;;) {
    const IoStatus status = try_read(unit, whole_line, line);
    if (status != IoStatus::ok) {
      // Only a read error is reported as a failure. The other outcome is taken as the end of the
      // file and becomes the word EOF, which with its blank padding matches the "EOF " entry of
      // the keyword table.
      if (status == IoStatus::error) {
        ssi::detail::read_failed(status, unit, SourcePosition::current());
      }
      assign(line, "EOF");
      return true;
    }
    const std::string_view text(line.data(), line.size());
    // The asterisk marks a comment line only in the first column.
    if (text.front() == '*') {
      continue;
    }
    const std::size_t comment = text.find("/*");
    if (comment == std::string_view::npos) {
      return false;
    }
    // text views the same characters as line, so the blank test below sees the line with its
    // comment already removed. A line holding nothing else is passed over.
    fill_blank(line.subspan(comment));
    if (!is_blank(text)) {
      return false;
    }
  }
}

// Word and line are both rewritten: from "  NOEU 12" the word becomes "NOEU" and the line " 12". A
// blank line gives a blank word, which is how callers recognise the end of the line.
void take_word(std::span<char> word, std::span<char> line) {
  fill_blank(word);
  const std::string_view text(line.data(), line.size());
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return;
  }
  // The window: the 80 characters from the word's first one, blank-padded.
  char held[window];
  const std::size_t available = std::min(window, line.size() - first);
  // A copy is needed because the remainder is written back to the start of the same line.
  std::memcpy(held, line.data() + first, available);
  std::memset(held + available, ' ', window - available);
  const std::string_view view(held, window);
  const std::size_t blank = view.find(' ');
  // With no blank in the whole window, the word keeps what fits and the rest of the line is given
  // up.
  if (blank == std::string_view::npos) {
    assign(word, view);
    fill_blank(line);
    return;
  }
  assign(word, view.substr(0, blank));
  assign(line, view.substr(blank));
}

// An empty result means the word is not an integer; the caller chooses between a default and a
// refusal.
std::optional<std::int64_t> convert_integer(std::string_view word) {
  static const Layout integer_word{"(BN,I20.0)"_layout};
  std::int64_t value = 0;
  if (try_read_from(first_twenty(word), integer_word, value) != IoStatus::ok) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> convert_real(std::string_view word) {
  static const Layout real_word{"(BN,E20.0)"_layout};
  double value = 0.0;
  if (try_read_from(first_twenty(word), real_word, value) != IoStatus::ok) {
    return std::nullopt;
  }
  return value;
}

// The diagnostic names the file the word came from, which tells the user
// where to look.
std::int64_t strict_integer(std::string_view word, int unit, SourcePosition where) {
  static const Layout integer_word{"(BN,I20.0)"_layout};
  std::int64_t value = 0;
  const IoStatus status = try_read_from(first_twenty(word), integer_word, value);
  if (status != IoStatus::ok) {
    ssi::detail::read_failed(status, unit, where);
  }
  return value;
}

double strict_real(std::string_view word, int unit, SourcePosition where) {
  static const Layout real_word{"(BN,E20.0)"_layout};
  double value = 0.0;
  const IoStatus status = try_read_from(first_twenty(word), real_word, value);
  if (status != IoStatus::ok) {
    ssi::detail::read_failed(status, unit, where);
  }
  return value;
}

namespace {
// Built once, on first use. The initialisation of a local static is thread-safe, which matters
// because the line-by-line readers call this from their parallel work.
const Layout &six_per_line() {
  static const Layout layout{"(6(1X,1pe12.5))"_layout};
  return layout;
}
} // namespace

// Stops at the first blank word or after maximum numbers, leaving further words in the line. The
// result is the count stored; entries of values beyond it are untouched.
std::int64_t read_group_list(std::span<char> line, std::span<std::int64_t> values,
                             std::int64_t maximum, const InputLine &where) {
  std::size_t count = 0;
  Word word;
  for (std::int64_t taken = 0; taken < maximum; ++taken) {
    take_word(word.span(), line);
    if (word.blank()) {
      break;
    }
    const std::optional<std::int64_t> value = convert_integer(word.view());
    if (!value) {
      stop_at_line(where, expected_found("numero de groupe entier attendu", word.view()),
                   listed_stop("erreur mot cle GRPA"));
    }
    SSI_CHECK(count < values.size(), "group list beyond its table");
    values[count++] = *value;
  }
  return static_cast<std::int64_t>(count);
}

// Six values a line, each in a 13-column field whose first column is
// skipped; the layout is taken up again on a new line for as many lines as
// the values need, and the rest of the last line used is dropped. A long
// list is read as one statement a line, which reads the same values from
// the same lines, parsed on every thread.
void read_reals(int unit, std::span<double> values, SourcePosition where) {
  constexpr std::size_t one_statement_at_most = 6 * 64;
  // Up to 384 values, 64 full lines, go in one statement; 385 values take the line-by-line path
  // with 65 lines.
  if (values.size() <= one_statement_at_most) {
    read(unit, LayoutAt(six_per_line(), where), values);
    return;
  }
  read_reals_by_line(unit, values, 6, where);
}

void read_reals_by_line(int unit, std::span<double> values, std::size_t per_line,
                        SourcePosition where) {
  SSI_CHECK(per_line >= 1 && per_line <= 6, "one line holds one to six reals");
  // Rounded up for a partly filled last line: 14 values at 6 a line need 3 lines, the last holding
  // 2.
  const std::size_t lines = (values.size() + per_line - 1) / per_line;
  read_in_parallel(
      unit, lines, 1, ssi::detail::ItemKind::real,
      [&](std::size_t k) {
        // The place in the table follows from the line index alone, so lines can be parsed in any
        // order without touching each other's values.
        const std::size_t first = k * per_line;
        return try_read(unit, six_per_line(),
                        values.subspan(first, std::min(per_line, values.size() - first)));
      },
      where);
}

std::size_t read_real_blocks_in_shared_rounds(int unit, std::span<double> values,
                                              std::size_t per_line, std::size_t block_lines,
                                              std::size_t blocks) {
  static const Layout heading{"(a)"_layout};
  const std::size_t block_values = per_line * block_lines;
  SSI_CHECK(per_line >= 1 && per_line <= 6 && block_lines > 0 &&
                values.size() == block_values * blocks,
            "blocks of reals of the wrong size");
  // There is no heading after the last block, hence the minus one below. With 2 lines a block and
  // 3 blocks the stride is 3 and 8 lines are read, those at index 2 and 5 being headings.
  const std::size_t stride = block_lines + 1; // a block and the heading after it
  return read_in_shared_rounds(unit, stride * blocks - 1, 1, [&](std::size_t line) {
    const std::size_t row = line % stride;
    if (row == block_lines) {
      // The heading must still be read to move past its line; its text is dropped.
      char ignored = ' ';
      return try_read(unit, heading, std::span<char>(&ignored, 1));
    }
    return try_read(unit, six_per_line(),
                    values.subspan(block_values * (line / stride) + per_line * row, per_line));
  });
}

// The matrix is read as one continuous list, so a column need not start a line: with 4 rows, the
// second column begins at the fifth value of the first line.
void read_matrix(int unit, std::span<double> values, std::int64_t rows, std::int64_t columns,
                 SourcePosition where) {
  SSI_CHECK(values.size() == count_of(rows) * count_of(columns), "matrix span of the wrong size");
  read_reals(unit, values, where);
}

// Three values a node, read as a free list rather than in the fixed 13-column fields.
void read_coordinates(int unit, std::span<double> values, std::int64_t n, SourcePosition where) {
  SSI_CHECK(values.size() == 3 * count_of(n), "coordinate span of the wrong size");
  read_list(UnitAt(unit, where), values);
}

} // namespace ssi::generator
