// A quiet run (-q, --quiet) writes on standard output only its questions,
// and those only when a person answers them at a terminal, and what a stop
// or a refusal says: the traces of the run are dropped.
#pragma once

#include <optional>
#include <string_view>

#include "units.h"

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

} // namespace ssi
