#include "progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace ssi {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t bytes_per_megabyte = 1000000;
constexpr std::size_t default_columns = 80;

struct ProgressLine {
  bool enabled = false;
  bool timing = false; // the first stage has started the clock
  bool shown = false;  // the line is on the terminal now
  Clock::duration delay{};
  Clock::duration redraw_interval{};
  Clock::time_point visible_from{};
  Clock::time_point last_draw{};
  std::size_t columns = default_columns;
  std::string stage;
  std::string file; // empty while the stage has read or written nothing
  std::string measure;
  std::string text; // reused for each draw
};

ProgressLine &line() {
  static ProgressLine progress;
  return progress;
}

void write_to_terminal(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(2, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done <= 0) {
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
}

// Carriage return, the text within the terminal's width less one column (a
// line that wrapped could not be erased in place), then erase to the end of
// the line. A long file name loses its beginning, so that the measure stays
// in view; whatever is still too long is cut at the end.
void draw(ProgressLine &progress, Clock::time_point now) {
  static constexpr std::string_view cut_mark = "...";
  std::string &text = progress.text;
  text.clear();
  text += '\r';
  text += progress.stage;
  if (!progress.file.empty()) {
    text += " : ";
    const std::size_t measure_size = progress.measure.empty() ? 0 : progress.measure.size() + 1;
    const std::size_t used = text.size() + measure_size;
    const std::size_t room = progress.columns > used ? progress.columns - used : 0;
    std::string_view file = progress.file;
    if (file.size() > room && room > cut_mark.size()) {
      text += cut_mark;
      file.remove_prefix(file.size() - (room - cut_mark.size()));
    }
    text += file;
    if (!progress.measure.empty()) {
      text += ' ';
      text += progress.measure;
    }
  }
  text.resize(std::min(text.size(), progress.columns));
  text += "\033[K";
  write_to_terminal(text);
  progress.shown = true;
  progress.last_draw = now;
}

// Draws the line when the run has lasted long enough and the line is
// missing or was drawn more than an interval ago.
void update(ProgressLine &progress) {
  const Clock::time_point now = Clock::now();
  if (now < progress.visible_from) {
    return;
  }
  if (progress.shown && now - progress.last_draw < progress.redraw_interval) {
    return;
  }
  draw(progress, now);
}

void begin_stage(ProgressLine &progress) {
  if (!progress.timing) {
    progress.timing = true;
    progress.visible_from = Clock::now() + progress.delay;
  }
  progress.file.clear();
  update(progress);
}

} // namespace

void start_progress(Clock::duration delay, Clock::duration redraw_interval) {
  ProgressLine &progress = line();
  detail::clear_progress_line();
  progress = ProgressLine{};
  progress.enabled = ::isatty(2) == 1;
  if (!progress.enabled) {
    return;
  }
  progress.delay = delay;
  progress.redraw_interval = redraw_interval;
  winsize size{};
  if (::ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
    progress.columns = size.ws_col;
  }
}

void show_stage(std::string_view stage) {
  ProgressLine &progress = line();
  if (!progress.enabled) {
    return;
  }
  progress.stage.assign(stage);
  begin_stage(progress);
}

void show_stage(std::string_view stage, std::int64_t step, std::int64_t step_count) {
  ProgressLine &progress = line();
  if (!progress.enabled) {
    return;
  }
  progress.stage.assign(stage);
  progress.stage += ' ';
  progress.stage += std::to_string(step);
  progress.stage += " / ";
  progress.stage += std::to_string(step_count);
  begin_stage(progress);
}

void end_progress() {
  detail::clear_progress_line();
  line() = ProgressLine{};
}

namespace detail {

void note_input(std::string_view file, std::uint64_t bytes_read, std::uint64_t file_size) {
  ProgressLine &progress = line();
  if (!progress.enabled || !progress.timing) {
    return;
  }
  progress.file.assign(file);
  // A file that grows while it is read, or a pipe, counts in megabytes.
  if (file_size > 0 && bytes_read <= file_size) {
    progress.measure = std::to_string(bytes_read * 100 / file_size) + " %";
  } else {
    progress.measure = std::to_string(bytes_read / bytes_per_megabyte) + " Mo lus";
  }
  update(progress);
}

void note_output(std::string_view file, std::uint64_t bytes_written) {
  ProgressLine &progress = line();
  if (!progress.enabled || !progress.timing) {
    return;
  }
  progress.file.assign(file);
  // Under a megabyte, the file's name says enough.
  progress.measure.clear();
  if (bytes_written >= bytes_per_megabyte) {
    progress.measure = std::to_string(bytes_written / bytes_per_megabyte) + " Mo ecrits";
  }
  update(progress);
}

void clear_progress_line() {
  ProgressLine &progress = line();
  if (!progress.shown) {
    return;
  }
  write_to_terminal("\r\033[K");
  progress.shown = false;
}

} // namespace detail
} // namespace ssi
