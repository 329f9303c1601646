#include "quiet_output.h"

#include <unistd.h>

#include "free_format.h"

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

} // namespace ssi
