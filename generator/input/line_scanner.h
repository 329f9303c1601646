// The line scanner of the keyword files: significant lines, words, the
// conversion of a word into a number, group lists and blocks of reals. None
// of these routines keeps model between calls; the buffers are the caller's.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "fixed_string.h"
#include "source_position.h"

namespace ssi::generator {

using Word = FixedString<20>;

// The next significant line into `line` (blank-padded): comment lines ("*"
// in column 1) are skipped, a trailing comment from "/*" is blanked, and a
// line left blank by that is skipped. At the end of the file the line holds
// "EOF" and `end_flag` is 1.
void rdline(int unit, std::span<char> line, int &end_flag);

// Takes the first word of `line` into `word` (cut to its width); the line
// becomes its rest, within an 80-character window from the word's start.
void nxword(std::span<char> word, std::span<char> line);

// A word's first 20 characters read as "(BN,I20.0)" / "(BN,E20.0)": a
// malformed word gives 0 with the error flag 1; a blank word gives 0.
std::int64_t cvint(std::string_view word, int &error_flag);
double cvreal(std::string_view word, int &error_flag);

// The same conversions without an outcome: a malformed word ends the run
// with the run-time diagnostic, which names `unit`, the unit of the file the
// word was read from (not the in-memory record the word was copied into).
std::int64_t strict_int(std::string_view word, int unit,
                        SourcePosition where = SourcePosition::current());
double strict_real(std::string_view word, int unit,
                   SourcePosition where = SourcePosition::current());

// Up to `maximum` integers from the words of the line into `values`;
// `count` is how many were taken. A word that is no integer stops the run
// with "erreur mot cle GRPA". Words beyond the maximum stay on the line.
void rdgrp(std::span<char> line, std::int64_t &count, std::span<std::int64_t> values,
           std::int64_t maximum);

// values.size() reals with "(6(1X,1pe12.5))" from the next lines (rdmat
// fills a matrix column after column in the same way: one read of rows
// times columns values). A failure ends the run with the diagnostic.
void rdvec(int unit, std::span<double> values, SourcePosition where = SourcePosition::current());
void rdmat(int unit, std::span<double> values, std::int64_t rows, std::int64_t columns,
           SourcePosition where = SourcePosition::current());

// 3n reals in free format from the next lines.
void rdcoor(std::int64_t n, int unit, std::span<double> values,
            SourcePosition where = SourcePosition::current());

} // namespace ssi::generator
