// One unit: its file, how it is connected, and how its records reach the
// file, directly or through the background writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "background_writer.h"
#include "base/source_position.h"
#include "line_sources.h"
#include "output_buffer.h"
#include "temporaries.h"
#include "units.h"

namespace ssi::detail {

struct Unit {
  int number = 0;
  std::string name; // the file; empty for the process's own streams
  int fd = -1;
  bool own_fd = false;
  bool reading = false;
  bool writing = false;
  bool truncate_pending = false;
  bool write_failed = false; // reported once; later output is dropped
  std::uint64_t bytes_written = 0;
  PendingFile *pending = nullptr; // the temporary written, for staged writing
  // For a file written beside the formatting: its stream on the writer
  // thread and what its buffer hands the blocks to.
  std::unique_ptr<BackgroundWriter::Stream> stream;
  std::unique_ptr<BlockQueue> blocks;
  std::unique_ptr<OutBuffer> out;
  std::unique_ptr<LineSource> in;
  // Where the code that writes the unit's last lines out stands: the
  // close's caller while it closes, the units' own code otherwise (a block
  // full in the middle of a statement).
  SourcePosition writing_out_at = SourcePosition::current();
};

// The sink of a unit's output buffer: writes what the buffer hands on, and
// moves a file that fills whole blocks to the background writer.
void unit_sink(void *context, const char *data, std::size_t size);
// Waits for the blocks of a unit written beside the formatting; a failure
// not reported yet is reported now.
void finish_blocks(Unit &unit);
// What the page of a run hears of the files (watch_files in units.h).
extern FileWatcher file_watcher;
// The writer thread of every unit written beside the formatting.
BackgroundWriter &background_writer();

} // namespace ssi::detail
