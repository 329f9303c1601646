// The typed values of one write or read statement. Callers never see these:
// write(), read() and their list-directed forms build them from their
// arguments, as {fmt} packs its arguments, and hand them to the statement.
#pragma once

#include <array>
#include <complex>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_string.h"

namespace ssi::detail {

// Together with the array or narrow flag of an item, the kind tells which union member is set;
// reading another one is undefined.
enum class ItemKind : std::uint8_t { integer, real, logical, chars };

// One value or one array of values to write. Scalars are held by value,
// arrays by pointer (`array`); complex values count as two reals each.
struct OutItem {
  // The defaults describe a single scalar, so the functions below set only what differs. A default
  // item also closes the arrays in write_list and its relatives, keeping them non-empty for a call
  // without arguments, and is left out of the span.
  ItemKind kind = ItemKind::integer;
  bool array = false;
  // 2 for a complex scalar, twice the length for a complex array, and 0 for an empty array, which
  // contributes no value.
  std::size_t count = 1;       // elements
  std::size_t char_length = 0; // chars: length of one element
  // Element i starts at chars + i * stride; the stride can exceed char_length when the element
  // type holds more than its characters.
  std::size_t stride = 0;      // chars: distance between elements
  union {
    std::int64_t int_value;
    // A complex scalar uses both places, real part first, with a count of 2.
    double real_values[2]; // a real or a complex scalar
    bool logical_value;
    const std::int64_t *ints;
    const double *reals;
    // Texts are held by pointer even when they are scalars, so the characters must outlive the
    // statement.
    const char *chars;
  };
};

// One variable or one array to read into.
struct InItem {
  ItemKind kind = ItemKind::integer;
  // Selects narrow_ints instead of ints. Storing 64 bits through a pointer to int would run past
  // the variable.
  bool narrow = false; // int rather than std::int64_t variables
  // There is no array flag as in OutItem: every target is held by pointer, so a scalar is simply
  // an array of one.
  std::size_t count = 1;
  std::size_t char_length = 0;
  std::size_t stride = 0;
  union {
    std::int64_t *ints;
    int *narrow_ints;
    double *reals;
    bool *logicals;
    char *chars;
  };
};

// bool and char are integral types in C++, so they are shut out by name to keep them from being
// packed as numbers.
template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

// ---- output items ----

template <Integer T> OutItem out_item(T value) {
  OutItem item;
  item.kind = ItemKind::integer;
  item.int_value = static_cast<std::int64_t>(value);
  return item;
}
template <std::floating_point T> OutItem out_item(T value) {
  OutItem item;
  item.kind = ItemKind::real;
  // A float is widened without loss, which shows its binary value: 0.1f comes out of a list write
  // as 0.10000000149011612.
  item.real_values[0] = static_cast<double>(value);
  return item;
}
inline OutItem out_item(bool value) {
  OutItem item;
  item.kind = ItemKind::logical;
  item.logical_value = value;
  return item;
}
inline OutItem out_item(std::complex<double> value) {
  OutItem item;
  item.kind = ItemKind::real;
  item.count = 2;
  item.real_values[0] = value.real();
  item.real_values[1] = value.imag();
  return item;
}
// An empty text still has a count of 1: it is a value of no characters, not a missing one.
inline OutItem out_item(std::string_view text) {
  OutItem item;
  item.kind = ItemKind::chars;
  item.char_length = text.size();
  item.stride = text.size();
  item.chars = text.data();
  return item;
}
// Without this overload a string literal would convert to bool, a standard conversion that beats
// the one to string_view, and be packed as a logical. The pointer must not be null and the text
// must end in a zero.
inline OutItem out_item(const char *text) { return out_item(std::string_view(text)); }
inline OutItem out_item(const std::string &text) { return out_item(std::string_view(text)); }
template <std::size_t N> OutItem out_item(const FixedString<N> &text) {
  return out_item(text.view());
}
inline OutItem out_item(std::span<const std::int64_t> values) {
  OutItem item;
  item.kind = ItemKind::integer;
  // Set even for a span of one element, since it says that the values lie behind the pointer and
  // not in the item itself.
  item.array = true;
  item.count = values.size();
  item.ints = values.data();
  return item;
}
inline OutItem out_item(std::span<const double> values) {
  OutItem item;
  item.kind = ItemKind::real;
  item.array = true;
  item.count = values.size();
  item.reals = values.data();
  return item;
}
inline OutItem out_item(std::span<const std::complex<double>> values) {
  OutItem item;
  item.kind = ItemKind::real;
  item.array = true;
  item.count = 2 * values.size();
  // The standard lets an array of std::complex<double> be read as doubles, real and imaginary
  // parts alternating; three complex values therefore count as six reals.
  item.reals = reinterpret_cast<const double *>(values.data());
  return item;
}
template <std::size_t N> OutItem out_item(std::span<const FixedString<N>> values) {
  OutItem item;
  item.kind = ItemKind::chars;
  item.array = true;
  item.count = values.size();
  item.char_length = N;
  item.stride = sizeof(FixedString<N>);
  // Indexing an empty span is undefined, so the pointer is null there, and the count of 0 goes
  // with it.
  item.chars = values.empty() ? nullptr : values[0].data();
  return item;
}
// The span overloads that this and the array form rely on must be declared above them: lookup
// through a std::span of double searches only std, so a later overload would not be found.
template <class T> OutItem out_item(const std::vector<T> &values) {
  return out_item(std::span<const T>(values));
}
template <class T, std::size_t N> OutItem out_item(const std::array<T, N> &values) {
  return out_item(std::span<const T>(values));
}
// Adds const and drops a fixed extent, so a std::span<double, 3> ends at the std::span<const
// double> overload, which as a non-template wins the second call.
template <class T, std::size_t E> OutItem out_item(std::span<T, E> values) {
  return out_item(std::span<const std::remove_const_t<T>>(values.data(), values.size()));
}

// ---- input items ----

inline InItem in_item(std::int64_t &value) {
  InItem item;
  item.kind = ItemKind::integer;
  // The item keeps the address of the caller's variable, which must stay in place until the read
  // is over.
  item.ints = &value;
  return item;
}
inline InItem in_item(int &value) {
  InItem item;
  item.kind = ItemKind::integer;
  item.narrow = true;
  item.narrow_ints = &value;
  return item;
}
inline InItem in_item(double &value) {
  InItem item;
  item.kind = ItemKind::real;
  item.reals = &value;
  return item;
}
inline InItem in_item(std::complex<double> &value) {
  InItem item;
  item.kind = ItemKind::real;
  item.count = 2;
  // The variable is filled as two reals, real part first, so a list read takes two separate values
  // for it.
  item.reals = reinterpret_cast<double *>(&value);
  return item;
}
inline InItem in_item(bool &value) {
  InItem item;
  item.kind = ItemKind::logical;
  item.logicals = &value;
  return item;
}
// A span of char is one text of that length, not an array of single characters, so the count stays
// 1.
inline InItem in_item(std::span<char> text) {
  InItem item;
  item.kind = ItemKind::chars;
  item.char_length = text.size();
  item.stride = text.size();
  item.chars = text.data();
  return item;
}
template <std::size_t N> InItem in_item(FixedString<N> &text) { return in_item(text.span()); }
inline InItem in_item(std::span<std::int64_t> values) {
  InItem item;
  item.kind = ItemKind::integer;
  item.count = values.size();
  item.ints = values.data();
  return item;
}
inline InItem in_item(std::span<int> values) {
  InItem item;
  item.kind = ItemKind::integer;
  item.narrow = true;
  item.count = values.size();
  item.narrow_ints = values.data();
  return item;
}
inline InItem in_item(std::span<double> values) {
  InItem item;
  item.kind = ItemKind::real;
  item.count = values.size();
  item.reals = values.data();
  return item;
}
inline InItem in_item(std::span<std::complex<double>> values) {
  InItem item;
  item.kind = ItemKind::real;
  item.count = 2 * values.size();
  item.reals = reinterpret_cast<double *>(values.data());
  return item;
}
template <std::size_t N> InItem in_item(std::span<FixedString<N>> values) {
  InItem item;
  item.kind = ItemKind::chars;
  item.count = values.size();
  item.char_length = N;
  item.stride = sizeof(FixedString<N>);
  item.chars = values.empty() ? nullptr : values[0].data();
  return item;
}
// The vector must have its final size beforehand: its present length fixes how many values are
// read, and an empty one asks for none.
template <class T> InItem in_item(std::vector<T> &values) { return in_item(std::span<T>(values)); }
template <class T, std::size_t N> InItem in_item(std::array<T, N> &values) {
  return in_item(std::span<T>(values));
}
// Only the fixed extent is dropped here. Const is not stripped as it is for output, because a
// target has to be writable.
template <class T, std::size_t E> InItem in_item(std::span<T, E> values) {
  return in_item(std::span<T>(values.data(), values.size()));
}

} // namespace ssi::detail
