// A table of plain values that grows with what the input gives. Its storage
// is anonymous memory reserved in address space only: a fresh page costs
// nothing until a value is stored in it, a page that is only read is the
// shared zero page, and growing moves page mappings, never values. So a
// small model runs in a few pages, and a large one touches only what its
// file fills (a value table at full capacity would be hundreds of megabytes).
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <type_traits>

#include "base/check.h"

namespace ssi::generator {

namespace detail {
// Reserves or grows a mapping to at least `bytes`; returns the new base and
// sets `reserved` to the bytes now mapped.
void *grow_mapping(void *base, std::size_t &reserved, std::size_t bytes);
void release_mapping(void *base, std::size_t reserved);
// Bytes `done_before` to `done_now` of a mapping are done with, those
// before `done_before` given back already: hands the pages up to the last
// huge page boundary below `done_now` back to the system, which reuses them
// at once; they read as zero after.
void give_back_pages(void *base, std::size_t done_before, std::size_t done_now);
// Makes bytes `from` to `to` of a mapping resident, on every thread, without
// changing a value.
void make_resident(void *base, std::size_t from, std::size_t to);
// The bytes made resident ahead of a table filled front to back.
constexpr std::size_t resident_stretch = std::size_t{16} << 20;
} // namespace detail

template <class T> class GrowingTable {
  static_assert(std::is_trivially_copyable_v<T>, "a growing table holds plain values");

public:
  GrowingTable() = default;
  GrowingTable(const GrowingTable &) = delete;
  GrowingTable &operator=(const GrowingTable &) = delete;
  GrowingTable(GrowingTable &&other) noexcept { swap(other); }
  GrowingTable &operator=(GrowingTable &&other) noexcept {
    swap(other);
    return *this;
  }
  ~GrowingTable() { detail::release_mapping(data_, reserved_); }

  // Makes elements 0 to n - 1 addressable; new ones read as zero. Spans and
  // pointers taken before may no longer be valid after a growth.
  void ensure(std::size_t n) {
    if (n <= size_) {
      return;
    }
    if (n * sizeof(T) > reserved_) {
      // Address space grows by doubling; only stored pages become resident.
      std::size_t want = reserved_ * 2;
      if (want < n * sizeof(T)) {
        want = n * sizeof(T);
      }
      data_ = static_cast<T *>(detail::grow_mapping(data_, reserved_, want));
    }
    size_ = n;
  }

  std::size_t size() const { return size_; }
  T &operator[](std::size_t i) {
    SSI_CHECK(i < size_ && i >= given_back_, "index outside a growing table");
    return data_[i];
  }
  const T &operator[](std::size_t i) const {
    SSI_CHECK(i < size_ && i >= given_back_, "index outside a growing table");
    return data_[i];
  }
  std::span<T> span() {
    SSI_CHECK(given_back_ == 0, "a growing table read after its pages were given back");
    return {data_, size_};
  }
  std::span<const T> span() const {
    SSI_CHECK(given_back_ == 0, "a growing table read after its pages were given back");
    return {data_, size_};
  }
  // Elements first to first + n - 1, made addressable first.
  std::span<T> slice(std::size_t first, std::size_t n) {
    SSI_CHECK(first >= given_back_, "a growing table read after its pages were given back");
    ensure(first + n);
    return {data_ + first, n};
  }

  // Elements up to n are being stored, front to back: the pages of the
  // stretch after them are made resident ahead, each thread clearing some of
  // them, so that no thread of a later round of stores clears a huge page
  // alone while the others wait for it. Never beyond `expected` elements
  // (what the input announces), nor more than a stretch beyond what is
  // stored.
  void make_resident_ahead(std::size_t n, std::size_t expected) {
    const std::size_t stored = n * sizeof(T);
    if (stored + detail::resident_stretch / 2 <= resident_ || data_ == nullptr) {
      return;
    }
    const std::size_t to =
        std::min({reserved_, expected * sizeof(T), stored + detail::resident_stretch});
    if (to <= stored) {
      return;
    }
    detail::make_resident(data_, std::max(resident_, stored), to);
    resident_ = to;
  }

  // Elements 0 to n - 1 are done with: the pages that hold nothing else go
  // back to the system (a table written out and not read again leaves its
  // memory to what the program does next, such as the page cache of the
  // file it was written to). They are not to be read after this.
  void give_back_before(std::size_t n) {
    n = n < size_ ? n : size_;
    if (n <= given_back_) {
      return;
    }
    detail::give_back_pages(data_, given_back_ * sizeof(T), n * sizeof(T));
    given_back_ = n;
  }

private:
  void swap(GrowingTable &other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(reserved_, other.reserved_);
    std::swap(given_back_, other.given_back_);
    std::swap(resident_, other.resident_);
  }

  T *data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t reserved_ = 0;   // bytes of address space mapped
  std::size_t given_back_ = 0; // elements done with (give_back_before)
  std::size_t resident_ = 0;   // bytes made resident ahead, from the start
};

} // namespace ssi::generator
