// A layout ("(I5,3E15.6)", "(6(1X,1pe12.5))", ...) compiled once into a flat
// program of small operations, then run by the record writer and reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ssi {

enum class OpKind : std::uint8_t {
  text,        // quoted text: text_begin/text_length into the layout's text
  skip,        // nX
  tab,         // Tn (column n, 1-based)
  slash,       // '/', repeated `repeat` times
  colon,       // ':'
  blank_null,  // BN
  scale,       // kP (value in `digits`)
  data,        // I, E, F, A with repeat, width, digits, min_digits
  group_open,  // r( ... ; `partner` is the matching close
  group_close, // ) ; `partner` is the matching open
  end,
};

struct LayoutOp {
  OpKind kind;
  char letter = 0;          // data: 'I', 'E', 'F', 'A'
  bool has_width = false;   // data: 'A' alone has none
  bool has_min = false;     // data: Iw.m
  std::int32_t repeat = 1;  // data and groups; slash count
  std::int32_t width = 0;   // data width, X count, T column
  std::int32_t digits = 0;  // d of Ew.d / Fw.d, k of kP
  std::int32_t min_digits = 0;
  std::int32_t partner = 0; // groups
  std::uint32_t text_begin = 0;
  std::uint32_t text_length = 0;
};

class Layout {
public:
  // Compiles the text; a malformed layout is a programming error, reported
  // with the text and the offset of the fault.
  explicit Layout(std::string_view text);

  const std::vector<LayoutOp> &ops() const { return ops_; }
  std::int32_t reversion() const { return reversion_; }
  std::string_view text() const { return text_; }
  std::string_view text_of(const LayoutOp &op) const {
    return std::string_view(texts_).substr(op.text_begin, op.text_length);
  }

private:
  std::string text_;
  std::string texts_; // quoted texts, quotes undoubled
  std::vector<LayoutOp> ops_;
  std::int32_t reversion_ = 0; // where the layout is taken up again when values remain
};

} // namespace ssi
