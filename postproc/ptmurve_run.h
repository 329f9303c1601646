// The post-processor's run: the dialogue, the hand-over file, every load and
// its sections, and the response and force files of each load.
#pragma once

#include <string_view>

#include "base/fixed_string.h"

namespace ssi::postproc {

// The dialogue's answers, which the command-line options give as well.
struct Answers {
  FixedString<80> output_base;
  FixedString<80> generic_name;
};

// The whole run, from the dialogue on standard input.
void run_ptmurve();

// The same, with the run's page written to page_file as well (see
// report_page.h).
void run_ptmurve_with_page(std::string_view page_file);

// The questions of the dialogue.
Answers ask_questions();

// The whole run from answers given beforehand: no question is asked.
void run_ptmurve_with_answers(const Answers &answers, std::string_view page_file = {});

} // namespace ssi::postproc
