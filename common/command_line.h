// The programs take no argument: they ask their questions on the terminal.
// --help and --version answer on standard output; anything else gets a
// one-line usage message on standard error.
#pragma once

#include <optional>
#include <string_view>

namespace ssi {

struct ProgramDescription {
  std::string_view name;
  std::string_view help; // the text of --help, lines ended by line feeds
};

// The exit status when the arguments settle the run (--help, --version or a
// usage error), or nothing when the program is to run its dialogue.
std::optional<int> answer_command_line(int argc, const char *const *argv,
                                       const ProgramDescription &program);

} // namespace ssi
