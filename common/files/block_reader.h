// Reads the next block of a large file on the threads that parse it: the
// block is cut in slices, one a thread, and each thread reads its slice with
// pread and counts the slice's line feeds while the bytes are still in its
// cache. The same thread then parses most of the lines it read: the bytes
// cross no core on their way from the page cache to the parser, as they did
// with a separate reading thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ssi::detail {

// Line feeds are counted in stretches of this many bytes.
constexpr std::size_t counted_stretch = std::size_t{16} << 10;

struct BlockRead {
  std::size_t bytes = 0; // read from the block's start, without a gap
  bool failed = false;   // a slice could not be read: the bytes before it count
};

// Reads up to `slices` slices of `slice_bytes` each (a whole number of
// stretches) from `offset` of the regular file `fd` into `to`, slice k on
// thread k of a team where there are threads for it. The bytes taken end at
// the first slice that ends short (the file's end) or fails, with what that
// slice read before its failure; feeds[k] is then the count of line feeds of
// the k-th stretch of them (the last one shorter).
BlockRead read_block(int fd, std::uint64_t offset, char *to, std::size_t slice_bytes,
                     std::size_t slices, std::vector<std::size_t> &feeds);

} // namespace ssi::detail
