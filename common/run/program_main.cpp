/*
 * Turns a command line into an exit status: at once when reading it already settled the outcome,
 * otherwise through a run with the answers given or through the dialogue. Both runs go through
 * run_program, which catches the stops they throw and supplies the status returned here.
 */
#include "program_main.h"

#include <string>
#include <vector>

#include "interruption.h"
#include "messages.h"

namespace ssi {

namespace {

std::string_view page_file(const CommandLine &command_line, const ProgramDescription &program) {
  const std::vector<std::string> &report = command_line.values_of("report", program);
  // When --report has several values, the first one counts.
  return report.empty() ? std::string_view() : std::string_view(report.front());
}

} // namespace

int program_main(int argc, const char *const *argv, const ProgramMain &program) {
  // Before anything can start a thread, so that every thread leaves the
  // interruptions to the one that takes them.
  take_interruptions(program.description.name);
  set_program_name(program.description.name);
  const CommandLine command_line = read_command_line(argc, argv, program.description);
  const Verbosity verbosity = command_line.quiet ? Verbosity::quiet : Verbosity::normal;
  switch (command_line.outcome) {
  case CommandLine::Outcome::exit:
    // No run has started here, so run_program's flush, its closing of units and its floating-point
    // note do not apply.
    return command_line.exit_status;
  case CommandLine::Outcome::answers:
    return run_program(
        [&] {
          program.run_with_answers(command_line, page_file(command_line, program.description));
        },
        program.normal_end, verbosity);
  case CommandLine::Outcome::dialogue:
    break;
  }
  return run_program([&] { program.run_dialogue(page_file(command_line, program.description)); },
                     program.normal_end, verbosity);
}

} // namespace ssi
