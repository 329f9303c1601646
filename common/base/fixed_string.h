// Fixed-length character values: blank-padded on assignment, cut on the right,
// compared without their trailing blanks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ssi {

// Drops trailing blanks.
inline std::string_view trim_right(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') {
    --n;
  }
  return text.substr(0, n);
}

// The part before the first blank: the significant part of a name.
inline std::string_view up_to_blank(std::string_view text) {
  return text.substr(0, std::min(text.find(' '), text.size()));
}

// Blank-padded equality, as character values compare.
inline bool same_text(std::string_view a, std::string_view b) {
  return trim_right(a) == trim_right(b);
}

inline bool is_blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

template <std::size_t N> class FixedString {
public:
  static constexpr std::size_t length = N;

  FixedString() { chars_.fill(' '); }
  FixedString(std::string_view text) {
    assign(text);
  } // NOLINT: implicit like a character assignment

  FixedString &operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  void assign(std::string_view text) {
    const std::size_t n = std::min(text.size(), N);
    std::copy_n(text.data(), n, chars_.data());
    std::fill(chars_.begin() + n, chars_.end(), ' ');
  }

  // The whole value, trailing blanks included.
  std::string_view view() const { return {chars_.data(), N}; }
  operator std::string_view() const { return view(); } // NOLINT
  std::span<char> span() { return {chars_.data(), N}; }
  std::string_view trimmed() const { return trim_right(view()); }
  std::string str() const { return std::string(view()); }

  char &operator[](std::size_t i) { return chars_[i]; }
  char operator[](std::size_t i) const { return chars_[i]; }
  char *data() { return chars_.data(); }
  const char *data() const { return chars_.data(); }
  static constexpr std::size_t size() { return N; }
  bool blank() const { return is_blank(view()); }

  friend bool operator==(const FixedString &a, std::string_view b) {
    return same_text(a.view(), b);
  }

private:
  std::array<char, N> chars_;
};

} // namespace ssi
