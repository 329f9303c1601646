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

#include "fixed_string.h"

namespace ssi::detail {

// Turns the arguments of write and read statements into flat descriptors: a kind, an element
// count, and either the value itself or the address of its storage. Overload resolution picks the
// kind at compile time; vectors, std::array and fixed-size spans are first made into plain spans,
// which then reach the overload for their element type. A number or logical written alone is
// copied, while text and arrays are only pointed at, so the caller's storage must outlive the
// item. Input items point at the caller's variables, since the read stores through them.
enum class ItemKind : std::uint8_t { integer, real, logical, chars };

// One value or one array of values to write. Scalars are held by value,
// arrays by pointer; complex values count as two reals each.
struct OutItem {
  ItemKind kind = ItemKind::integer;
  std::size_t count = 1;       // elements
  std::size_t char_length = 0; // chars: length of one element
  std::size_t stride = 0;      // chars: distance between elements
  std::int64_t int_value = 0;
  // With count 1 only the first carries the value; a complex scalar sets count to 2 and fills
  // both, real part first.
  std::array<double, 2> real_values{}; // a real or a complex scalar
  bool logical_value = false;
  // Stays null for a scalar, whose value is in int_value; an empty array may leave it null too,
  // with count 0.
  const std::int64_t *ints = nullptr;
  const double *reals = nullptr;
  const char *chars = nullptr;
};

// One variable or one array to read into.
struct InItem {
  ItemKind kind = ItemKind::integer;
  std::size_t count = 1;
  std::size_t char_length = 0;
  std::size_t stride = 0;
  std::int64_t *ints = nullptr;
  // A 64-bit store through the address of an int would overrun it, so an int gets this pointer and
  // ints stays null.
  int *narrow_ints = nullptr; // int variables, for convenience
  double *reals = nullptr;
  bool *logicals = nullptr;
  char *chars = nullptr;
};

// std::integral also admits bool and char: bool is left to the logical overload, and a char is not
// taken for its numeric code.
template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

// ---- output items ----

template <Integer T> OutItem out_item(T value) {
  return {.kind = ItemKind::integer, .int_value = static_cast<std::int64_t>(value)};
}
template <std::floating_point T> OutItem out_item(T value) {
  return {.kind = ItemKind::real, .real_values = {static_cast<double>(value), 0.0}};
}
inline OutItem out_item(bool value) { return {.kind = ItemKind::logical, .logical_value = value}; }
inline OutItem out_item(std::complex<double> value) {
  return {.kind = ItemKind::real, .count = 2, .real_values = {value.real(), value.imag()}};
}
inline OutItem out_item(std::string_view text) {
  return {.kind = ItemKind::chars, .char_length = text.size(), .stride = text.size(),
          .chars = text.data()};
}
// Without this overload a string literal would become a logical: the built-in conversion from
// pointer to bool outranks the one to std::string_view.
inline OutItem out_item(const char *text) { return out_item(std::string_view(text)); }
inline OutItem out_item(const std::string &text) { return out_item(std::string_view(text)); }
template <std::size_t N> OutItem out_item(const FixedString<N> &text) {
  return out_item(text.view());
}
inline OutItem out_item(std::span<const std::int64_t> values) {
  return {.kind = ItemKind::integer, .count = values.size(), .ints = values.data()};
}
inline OutItem out_item(std::span<const double> values) {
  return {.kind = ItemKind::real, .count = values.size(), .reals = values.data()};
}
// The standard lays out an array of std::complex<double> as alternating real and imaginary parts,
// so 3 values are passed as 6 reals.
inline OutItem out_item(std::span<const std::complex<double>> values) {
  return {.kind = ItemKind::real, .count = 2 * values.size(),
          .reals = reinterpret_cast<const double *>(values.data())};
}
// The stride is the size of the whole object, which may exceed its N characters. An empty span has
// no values[0] to take an address from, hence the null.
template <std::size_t N> OutItem out_item(std::span<const FixedString<N>> values) {
  return {.kind = ItemKind::chars, .count = values.size(), .char_length = N,
          .stride = sizeof(FixedString<N>), .chars = values.empty() ? nullptr : values[0].data()};
}
template <class T> OutItem out_item(const std::vector<T> &values) {
  return out_item(std::span<const T>(values));
}
template <class T, std::size_t N> OutItem out_item(const std::array<T, N> &values) {
  return out_item(std::span<const T>(values));
}
// Adds const and drops a fixed extent: a std::span<double, 3> becomes a std::span<const double>
// with count 3, which the overload for reals takes.
template <class T, std::size_t E> OutItem out_item(std::span<T, E> values) {
  return out_item(std::span<const std::remove_const_t<T>>(values.data(), values.size()));
}

// ---- input items ----

inline InItem in_item(std::int64_t &value) { return {.kind = ItemKind::integer, .ints = &value}; }
inline InItem in_item(int &value) { return {.kind = ItemKind::integer, .narrow_ints = &value}; }
inline InItem in_item(double &value) { return {.kind = ItemKind::real, .reals = &value}; }
inline InItem in_item(std::complex<double> &value) {
  return {.kind = ItemKind::real, .count = 2, .reals = reinterpret_cast<double *>(&value)};
}
inline InItem in_item(bool &value) { return {.kind = ItemKind::logical, .logicals = &value}; }
// The whole span is one element, not an array of single characters: 80 characters give count 1 and
// char_length 80.
inline InItem in_item(std::span<char> text) {
  return {.kind = ItemKind::chars, .char_length = text.size(), .stride = text.size(),
          .chars = text.data()};
}
template <std::size_t N> InItem in_item(FixedString<N> &text) { return in_item(text.span()); }
inline InItem in_item(std::span<std::int64_t> values) {
  return {.kind = ItemKind::integer, .count = values.size(), .ints = values.data()};
}
inline InItem in_item(std::span<double> values) {
  return {.kind = ItemKind::real, .count = values.size(), .reals = values.data()};
}
inline InItem in_item(std::span<std::complex<double>> values) {
  return {.kind = ItemKind::real, .count = 2 * values.size(),
          .reals = reinterpret_cast<double *>(values.data())};
}
template <std::size_t N> InItem in_item(std::span<FixedString<N>> values) {
  return {.kind = ItemKind::chars, .count = values.size(), .char_length = N,
          .stride = sizeof(FixedString<N>), .chars = values.empty() ? nullptr : values[0].data()};
}
// The count is the vector's present size and the item cannot grow it, so the vector must be sized
// before the read; an empty one gives count 0.
template <class T> InItem in_item(std::vector<T> &values) { return in_item(std::span<T>(values)); }
template <class T, std::size_t N> InItem in_item(std::array<T, N> &values) {
  return in_item(std::span<T>(values));
}
template <class T, std::size_t E> InItem in_item(std::span<T, E> values) {
  return in_item(std::span<T>(values.data(), values.size()));
}

} // namespace ssi::detail
