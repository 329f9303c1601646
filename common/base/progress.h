// The progress line of a long run, for a person at a terminal: one line on
// standard error, redrawn in place, naming the stage of the run and how far
// it is through the file it reads (or how much it has written). It appears
// only when standard error is a terminal and the run's work has lasted more
// than a second, and it is erased before anything else the program writes
// to the terminal and at the end of the run, so that the screen reads as if
// it had never been there. Otherwise nothing is ever written.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace ssi {

// Enables the line for this run when standard error is a terminal. The
// delay counts from the first stage, so that the time a person takes to
// answer the dialogue does not count; once shown, the line is redrawn at
// most once per interval, a new stage or file included.
void start_progress(
    std::chrono::steady_clock::duration delay = std::chrono::seconds(1),
    std::chrono::steady_clock::duration redraw_interval = std::chrono::milliseconds(100));
// Names the stage now running; "chargement 3 / 20" is show_stage("chargement", 3, 20).
void show_stage(std::string_view stage);
void show_stage(std::string_view stage, std::int64_t step, std::int64_t step_count);
// Erases the line and shows no more of it.
void end_progress();

namespace detail {

// Called by the units at each block read from a file or written to it: the
// clock is looked at here, never per record.
void note_input(std::string_view file, std::uint64_t bytes_read, std::uint64_t file_size);
void note_output(std::string_view file, std::uint64_t bytes_written);
// Erases the line, if it is shown, before a write to the terminal; the next
// note draws it again.
void clear_progress_line();

} // namespace detail
} // namespace ssi
