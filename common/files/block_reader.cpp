/*
 * Reads the slices of one file block in parallel with pread, counts line feeds per stretch once a
 * slice is in memory, then joins the results into one run of bytes without a gap. The threads
 * share a SharedBlock and claim slices through its atomic flags, so no slice is read twice. The
 * calling thread adds up the slices in file order after the team returns.
 */
#include "block_reader.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include "line_feeds.h"
#include "threads/thread_team.h"

namespace ssi::detail {

namespace {

struct SharedBlock {
  int fd;
  std::uint64_t offset;
  char *to;
  std::size_t slice_bytes;
  std::size_t slices;
  std::vector<std::size_t> *feeds;
  std::unique_ptr<BlockRead[]> read;          // each slice's
  std::unique_ptr<std::atomic<bool>[]> taken; // a thread has the slice
};

void read_slice(SharedBlock &block, std::size_t slice) {
  char *const to = block.to + slice * block.slice_bytes;
  const std::uint64_t from = block.offset + slice * block.slice_bytes;
  std::size_t filled = 0;
  bool failed = false;
  while (filled < block.slice_bytes && !failed) {
    const ssize_t done = ::pread(block.fd, to + filled, block.slice_bytes - filled,
                                 static_cast<off_t>(from + filled));
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done < 0) {
      failed = true;
    } else if (done == 0) {
      break;
    } else {
      filled += static_cast<std::size_t>(done);
    }
  }
  block.read[slice] = {filled, failed};
  // Slices fill disjoint ranges of the counts, so no lock is needed: with four stretches a slice,
  // slice 2 starts at entry 8.
  const std::size_t first = slice * (block.slice_bytes / counted_stretch);
  for (std::size_t k = 0; k * counted_stretch < filled; ++k) {
    const std::size_t at = k * counted_stretch;
    (*block.feeds)[first + k] = count_line_feeds(to + at, std::min(counted_stretch, filled - at));
  }
}

// Thread t reads slice t, then any slice no thread has taken yet: those of
// the threads the system could not start.
void read_slices(void *context, std::size_t thread, std::size_t) {
  SharedBlock &block = *static_cast<SharedBlock *>(context);
  for (std::size_t n = 0; n < block.slices; ++n) {
    const std::size_t slice = (thread + n) % block.slices;
    // The exchange returns the old value, so a single thread sees false and reads the slice.
    if (!block.taken[slice].exchange(true, std::memory_order_relaxed)) {
      read_slice(block, slice);
    }
  }
}

} // namespace

BlockRead read_block(int fd, std::uint64_t offset, char *to, std::size_t slice_bytes,
                     std::size_t slices, std::vector<std::size_t> &feeds) {
  // Sized before the team starts: growing it during the reads could move entries being written.
  feeds.resize(slices * (slice_bytes / counted_stretch));
  SharedBlock block{fd,
                    offset,
                    to,
                    slice_bytes,
                    slices,
                    &feeds,
                    std::make_unique<BlockRead[]>(slices),
                    std::make_unique<std::atomic<bool>[]>(slices)};
  run_on_team(slices, read_slices, &block);
  BlockRead outcome;
  for (std::size_t slice = 0; slice < slices; ++slice) {
    const BlockRead &read = block.read[slice];
    outcome.bytes += read.bytes;
    // Later slices are dropped even if read in full, as their bytes lie beyond a gap.
    if (read.failed || read.bytes < slice_bytes) {
      outcome.failed = read.failed;
      break;
    }
  }
  // Rounds up to keep a partial last stretch: 52768 bytes leave 4 counts.
  feeds.resize((outcome.bytes + counted_stretch - 1) / counted_stretch);
  return outcome;
}

} // namespace ssi::detail
