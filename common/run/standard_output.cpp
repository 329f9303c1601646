/*
 * Drops standard output during a quiet run by sending unit_stdout to a discarding buffer, and lets
 * questions past it through a second, short-lived redirection.
 */
#include "standard_output.h"

#include <unistd.h>

#include "messages.h"
#include "records/free_format.h"

namespace ssi {
namespace {

bool quiet_run = false;

void drop(void *, const char *, std::size_t) {}

} // namespace

QuietStandardOutput::QuietStandardOutput(bool quiet) {
  if (!quiet) {
    return;
  }
  quiet_run = true;
  dropped_.emplace(&drop, nullptr);
  // The redirection is given the buffer, so the buffer is made first; members are destroyed in
  // reverse order, the redirection first.
  redirection_.emplace(unit_stdout, *dropped_);
}

QuietStandardOutput::~QuietStandardOutput() {
  if (redirection_) {
    quiet_run = false;
  }
}

LoudStandardOutput::LoudStandardOutput() : redirection_(unit_stdout) {}

bool answers_from_terminal() { return ::isatty(0) == 1; }

void write_question(std::string_view question) {
  if (quiet_run && !answers_from_terminal()) {
    return;
  }
  const LoudStandardOutput loud;
  write_list(unit_stdout, question);
}

std::string shown_in_trace(std::string_view text) {
  // Asked once, at the first call, and kept for the whole process.
  static const bool terminal = ::isatty(1) == 1;
  return terminal ? escape_control_characters(text) : std::string(text);
}

} // namespace ssi
