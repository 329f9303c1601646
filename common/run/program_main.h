// The main of either program: the interruptions taken and the program named
// before anything else, the command line read, and the run it asks for.
#pragma once

#include <functional>
#include <string_view>

#include "command_line.h"
#include "run_program.h"

namespace ssi {

// What a program brings to its main: its options and help, how its normal
// end ends, and its two runs, with the answers the command line gives or
// through the dialogue. Each run is told the page asked for with --report
// (empty when none is).
struct ProgramMain {
  const ProgramDescription &description;
  NormalEnd normal_end;
  std::function<void(const CommandLine &command_line, std::string_view page_file)> run_with_answers;
  std::function<void(std::string_view page_file)> run_dialogue;
};

// Returns the exit status: that of --help, --version or a mistake on the
// command line, or that of the run.
int program_main(int argc, const char *const *argv, const ProgramMain &program);

} // namespace ssi
