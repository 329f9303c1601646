#include "growing_table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "threads/thread_count.h"

namespace ssi::generator::detail {

namespace {
std::size_t page_rounded(std::size_t bytes) {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}
} // namespace

void *grow_mapping(void *base, std::size_t &reserved, std::size_t bytes) {
  const std::size_t wanted = page_rounded(bytes);
  void *grown = nullptr;
  if (base == nullptr) {
    grown = ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  } else {
    grown = ::mremap(base, reserved, wanted, MREMAP_MAYMOVE);
  }
  if (grown == MAP_FAILED) {
    throw std::bad_alloc();
  }
  reserved = wanted;
  // A large table is filled front to back: huge pages make its first touch
  // one fault per 2 MB instead of one per 4 KB (at most one partly filled
  // huge page per table becomes resident beyond what the input fills).
  constexpr std::size_t huge_page = std::size_t{2} << 20;
  if (wanted >= 4 * huge_page) {
    ::madvise(grown, wanted, MADV_HUGEPAGE);
  }
  return grown;
}

void give_back_pages(void *base, std::size_t done_before, std::size_t done_now) {
  // Both ends are taken down to a huge page, so that none is split: the
  // rest of one went or goes back with the call after.
  constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(base);
  const std::uintptr_t from = std::max(start, (start + done_before) / huge_page * huge_page);
  const std::uintptr_t to = (start + done_now) / huge_page * huge_page;
  if (base == nullptr || to <= from) {
    return;
  }
  // Should the call fail, the pages merely stay resident.
  ::madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
}

void make_resident(void *base, std::size_t from, std::size_t to) {
  constexpr std::size_t huge_page = std::size_t{2} << 20;
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  auto *const bytes = static_cast<unsigned char *>(base);
  // Whole huge pages, one piece each, so that no two threads fault the same.
  const std::size_t first = from / huge_page;
  const std::size_t last = (to + huge_page - 1) / huge_page;
  if (last <= first) {
    return;
  }
  for_each_share(last - first, 1, [&](std::size_t begin, std::size_t end) {
    const std::size_t start = std::max(from, (first + begin) * huge_page);
    const std::size_t stop = std::min(to, (first + end) * huge_page);
    // A store of the value there already: the page becomes the table's own,
    // whatever the thread of a later round stores in it.
    for (std::size_t at = start / page * page; at < stop; at += page) {
      __atomic_fetch_or(bytes + std::max(at, start), static_cast<unsigned char>(0),
                        __ATOMIC_RELAXED);
    }
  });
}

void release_mapping(void *base, std::size_t reserved) {
  if (base != nullptr) {
    ::munmap(base, reserved);
  }
}

} // namespace ssi::generator::detail
