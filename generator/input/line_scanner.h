// The line scanner of the keyword files: significant lines, words, the
// conversion of a word into a number, group lists and blocks of reals. None
// of these routines keeps state between calls; the buffers are the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/fixed_string.h"
#include "base/located_error.h"
#include "base/source_position.h"

namespace ssi::generator {

using Word = FixedString<20>;

// The next significant line into `line` (blank-padded): comment lines ("*"
// in column 1) are skipped, a trailing comment from "/*" is blanked, and a
// line left blank by that is skipped. At the end of the file the line holds
// "EOF" and the result is true.
bool read_significant_line(int unit, std::span<char> line);

// Takes the first word of `line` into `word` (cut to its width); the line
// becomes its rest, within an 80-character window from the word's start.
void take_word(std::span<char> word, std::span<char> line);

// A word's first 20 characters read as "(BN,I20.0)" / "(BN,E20.0)": no
// value for a malformed word; a blank word gives 0.
std::optional<std::int64_t> convert_integer(std::string_view word);
std::optional<double> convert_real(std::string_view word);

// The same conversions without an outcome: a malformed word ends the run
// with the run-time diagnostic, which names `unit`, the unit of the file the
// word was read from (not the in-memory record the word was copied into).
std::int64_t strict_integer(std::string_view word, int unit,
                            SourcePosition where = SourcePosition::current());
double strict_real(std::string_view word, int unit,
                   SourcePosition where = SourcePosition::current());

// Up to `maximum` integers from the words of the line into `values`;
// returns how many were taken. A word that is no integer stops the run with
// "erreur mot cle GRPA", located at `where`, the line's place in its file.
// Words beyond the maximum stay on the line.
std::int64_t read_group_list(std::span<char> line, std::span<std::int64_t> values,
                             std::int64_t maximum, const InputLine &where);

// values.size() reals with "(6(1X,1pe12.5))" from the next lines
// (read_matrix fills a matrix column after column in the same way: one read
// of rows times columns values). A failure ends the run with the diagnostic.
void read_reals(int unit, std::span<double> values,
                SourcePosition where = SourcePosition::current());
void read_matrix(int unit, std::span<double> values, std::int64_t rows, std::int64_t columns,
                 SourcePosition where = SourcePosition::current());
// The same layout, one statement a line, each of `per_line` values (the
// last one of the rest): the lines of a block such as a mode, one a node.
void read_reals_by_line(int unit, std::span<double> values, std::size_t per_line,
                        SourcePosition where = SourcePosition::current());

// Blocks of `block_lines` lines of `per_line` reals, with one line between
// two blocks that is read as nothing (the next block's heading, checked by
// the caller): what the threads parse side by side of `blocks` such blocks
// into `values`, block after block. Returns the count of lines read,
// headings included: all of them, or up to a line that fails (left unread),
// or up to where the rest is to be read one by one; the caller reads on from
// there with read_reals_by_line, for the same values and diagnostics.
std::size_t read_real_blocks_in_shared_rounds(int unit, std::span<double> values,
                                              std::size_t per_line, std::size_t block_lines,
                                              std::size_t blocks);

// 3n reals in free format from the next lines.
void read_coordinates(int unit, std::span<double> values, std::int64_t n,
                      SourcePosition where = SourcePosition::current());

} // namespace ssi::generator
