// What a run writes on standard output: its questions, its traces, and what a
// stop or a refusal says. A quiet run (-q, --quiet) writes only its questions,
// and those only when a person answers them at a terminal, and what a stop
// or a refusal says: the traces are dropped. On a terminal, the text a trace
// takes from an input shows its control characters escaped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/units.h"

namespace ssi {

// While it lives, and when `quiet` is true, the run's standard output is dropped.
class QuietStandardOutput {
public:
  explicit QuietStandardOutput(bool quiet);
  QuietStandardOutput(const QuietStandardOutput &) = delete;
  QuietStandardOutput &operator=(const QuietStandardOutput &) = delete;
  ~QuietStandardOutput();

private:
  std::optional<detail::OutBuffer> dropped_;
  std::optional<detail::UnitRedirection> redirection_;
};

// While it lives, standard output is written even in a quiet run: for the
// lines that belong to a refusal.
class LoudStandardOutput {
public:
  LoudStandardOutput();

private:
  detail::UnitRedirection redirection_;
};

// True when standard input is a terminal: a person answers the questions.
bool answers_from_terminal();

// A question of the dialogue on standard output; in a quiet run, only when
// a person answers it.
void write_question(std::string_view question);

// The text of an input as a trace shows it: with its control characters
// escaped as the located lines show them when standard output is a
// terminal, so that a file never sends a terminal raw control bytes; as it
// is otherwise.
std::string shown_in_trace(std::string_view text);

} // namespace ssi
