// Helpers of the post-processor tests: a whole ptmurve run in-process, with
// its answers, outputs and exit status. Scratch folders and files come from
// the shared test support.
#pragma once

#include <gtest/gtest.h>

#include <cfenv>
#include <functional>
#include <string>

#include "files/units.h"
#include "run/run_program.h"
#include "support/files.h"
#include "support/scratch_folder.h"

namespace ssi::testing {

// The two prompts of the dialogue.
inline const std::string prompts = " fichier de sortie murve\n nom generique des fichiers VELK\n";

// Runs a program body in the current folder with standard input read from
// answers.txt.
inline RunOutcome run_with_answers(const std::function<void()> &body) {
  reset_units();
  open_unit(unit_stdin, "answers.txt", OpenFor::reading);
  std::feclearexcept(FE_ALL_EXCEPT);
  RunOutcome outcome;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  outcome.status = run_program(body);
  outcome.err = ::testing::internal::GetCapturedStderr();
  outcome.out = ::testing::internal::GetCapturedStdout();
  return outcome;
}

} // namespace ssi::testing
