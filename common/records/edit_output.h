// Numeric output editing: each routine fills exactly w characters, right-
// aligned, or w asterisks when the value does not fit.
#pragma once

#include <cstdint>

namespace ssi::detail {

// Iw.m (min_digits 1 for a plain Iw; Iw.0 writes a zero as blanks).
void edit_integer(char *out, int width, int min_digits, std::int64_t value);
// Ew.d under scale factor k (0 for plain E, 1 for 1PE).
void edit_exponent(char *out, int width, int digits, int scale, double value);
// Fw.d.
void edit_fixed(char *out, int width, int digits, double value);

// The same two fields with every digit taken from std::to_chars: the
// reference the routines above must match byte for byte (and raise the same
// floating-point exception flags as), kept for tests and benchmarks.
void edit_exponent_by_to_chars(char *out, int width, int digits, int scale, double value);
void edit_fixed_by_to_chars(char *out, int width, int digits, double value);

} // namespace ssi::detail
