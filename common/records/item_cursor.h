// Walks the values of a statement element by element, arrays in storage
// order, complex values as two reals.
#pragma once

#include <span>
#include <string_view>

#include "io_items.h"

namespace ssi::detail {

// The position in a list of items, element by element; empty arrays are
// passed over.
template <class Item> class ItemPosition {
public:
  // Settling here makes the first element current even when the list opens with empty items.
  explicit ItemPosition(std::span<const Item> items) : items_(items) { settle(); }
  bool more() const { return item_ < items_.size(); }

protected:
  // Needs more() to be true, since items_[item_] is read unchecked. With a count of 3, element_
  // goes 0, 1, 2, and the third call moves to the next non-empty item.
  void advance() {
    if (++element_ >= items_[item_].count) {
      ++item_;
      element_ = 0;
      settle();
    }
  }
  void settle() {
    while (item_ < items_.size() && items_[item_].count == 0) {
      ++item_;
    }
  }
  // Not owned: the items must outlive the cursor.
  std::span<const Item> items_;
  std::size_t item_ = 0;
  std::size_t element_ = 0;
};

class OutCursor : public ItemPosition<OutItem> {
public:
  using ItemPosition::ItemPosition;
  const OutItem &item() const { return items_[item_]; }
  std::int64_t integer() {
    const OutItem &it = items_[item_];
    // Read before advance(), which changes element_ and perhaps item_.
    const std::int64_t value = it.array ? it.ints[element_] : it.int_value;
    advance();
    return value;
  }
  double real() {
    const OutItem &it = items_[item_];
    // A non-array item with a count of 2 gives real_values[0], then real_values[1] on the next
    // call.
    const double value = it.array ? it.reals[element_] : it.real_values[element_];
    advance();
    return value;
  }
  bool logical() {
    const bool value = items_[item_].logical_value;
    advance();
    return value;
  }
  std::string_view chars() {
    const OutItem &it = items_[item_];
    // A view into the item's own characters: with stride 8 and char_length 5, element 2 covers
    // offsets 16 to 20.
    const std::string_view value(it.chars + element_ * it.stride, it.char_length);
    advance();
    return value;
  }
};

class InCursor : public ItemPosition<InItem> {
public:
  using ItemPosition::ItemPosition;
  ItemKind kind() const { return items_[item_].kind; }
  void set_integer(std::int64_t value) {
    const InItem &it = items_[item_];
    if (it.narrow) {
      it.narrow_ints[element_] = static_cast<int>(value);
    } else {
      it.ints[element_] = value;
    }
    advance();
  }
  void set_real(double value) {
    items_[item_].reals[element_] = value;
    advance();
  }
  void set_logical(bool value) {
    items_[item_].logicals[element_] = value;
    advance();
  }
  // Unlike the setters this does not advance, so repeated calls give the same element until skip()
  // moves past it.
  std::span<char> chars() {
    const InItem &it = items_[item_];
    return {it.chars + element_ * it.stride, it.char_length};
  }
  void skip() { advance(); }
};

} // namespace ssi::detail
