#include "unit.h"

#include <unistd.h>

#include <cerrno>

#include "base/diagnostic.h"
#include "base/progress.h"
#include "threads/thread_count.h"
#include "units.h"

namespace ssi::detail {

FileWatcher file_watcher;

namespace {

[[noreturn]] void write_failed(Unit &unit, int error_number) {
  unit.write_failed = true;
  file_diagnostic("erreur d'ecriture", unit.number, unit.name, error_number, unit.writing_out_at);
}

void write_all(Unit &unit, const char *data, std::size_t size) {
  if (unit.write_failed) {
    return;
  }
  if (unit.pending != nullptr) {
    unit.pending->written = true;
  }
  // The process's own streams may share the terminal with the progress line.
  if (!unit.own_fd) {
    clear_progress_line();
  }
  const std::size_t block_size = size;
  if (unit.truncate_pending) {
    unit.truncate_pending = false;
    if (::ftruncate(unit.fd, 0) != 0) {
      write_failed(unit, errno);
    }
  }
  while (size > 0) {
    const ssize_t done = ::write(unit.fd, data, size);
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done <= 0) {
      // Standard error that cannot be written is not worth another message.
      if (unit.number == unit_stderr) {
        return;
      }
      // A regular file that takes nothing more is full.
      write_failed(unit, done < 0 ? errno : ENOSPC);
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  if (unit.own_fd) {
    unit.bytes_written += block_size;
    note_output(unit.name, unit.bytes_written);
  }
}

void write_beside_the_formatting(Unit &unit);

} // namespace

void unit_sink(void *context, const char *data, std::size_t size) {
  Unit &unit = *static_cast<Unit *>(context);
  write_all(unit, data, size);
  // A file of ours that has filled a whole block is written on beside the
  // formatting when there is a second thread to do it; a small file, and
  // the process's streams, are written as they come.
  if (unit.own_fd && size >= OutBuffer::block && !unit.stream && thread_count() > 1) {
    write_beside_the_formatting(unit);
  }
}

BackgroundWriter &background_writer() {
  static BackgroundWriter writer;
  return writer;
}

namespace {

// The blocks of a file written beside the formatting. A block that could
// not be written is reported at the next hand-over or at the close, once;
// what the unit writes after that is dropped, as when writing directly.
class UnitBlocks final : public BlockQueue {
public:
  explicit UnitBlocks(Unit &unit) : unit_(unit) {}
  char *spare(std::size_t &capacity) override { return background_writer().spare(capacity); }
  void hand_over(char *block, std::size_t capacity, std::size_t size) override {
    BackgroundWriter &writer = background_writer();
    if (unit_.write_failed) {
      writer.give_back(block, capacity);
      return;
    }
    if (writer.failed(*unit_.stream)) {
      writer.give_back(block, capacity);
      write_failed(unit_, writer.error_number(*unit_.stream));
    }
    if (unit_.pending != nullptr) {
      unit_.pending->written = true;
    }
    writer.hand_over(*unit_.stream, block, capacity, size);
    unit_.bytes_written += size;
    note_output(unit_.name, unit_.bytes_written);
  }

private:
  Unit &unit_;
};

void write_beside_the_formatting(Unit &unit) {
  unit.stream = std::make_unique<BackgroundWriter::Stream>(unit.fd);
  unit.blocks = std::make_unique<UnitBlocks>(unit);
  unit.out->send_blocks_to(unit.blocks.get());
}

} // namespace

void finish_blocks(Unit &unit) {
  if (unit.stream && !background_writer().finish(*unit.stream) && !unit.write_failed) {
    write_failed(unit, background_writer().error_number(*unit.stream));
  }
}

} // namespace ssi::detail
