/*
 * Decides from the arguments alone whether the dialogue runs, and answers --help, --version or a
 * usage error with direct writes to the descriptor.
 */
#include "command_line.h"

#include <unistd.h>

#include <string>

#include "stop.h"

#ifndef SSI_VERSION
#define SSI_VERSION "0.0.0"
#endif

namespace ssi {
namespace {

void put(int fd, std::string_view text) {
  // write may take only part of the text, so the remainder is offered again; an error ends the
  // output silently.
  while (!text.empty()) {
    const ssize_t done = ::write(fd, text.data(), text.size());
    if (done <= 0) {
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(done));
  }
}

} // namespace

std::optional<int> answer_command_line(int argc, const char *const *argv,
                                       const ProgramDescription &program) {
  // argc may be 0, so argv[1] is read only past this test.
  if (argc <= 1) {
    return std::nullopt;
  }
  const std::string_view argument = argv[1];
  if (argc == 2 && argument == "--help") {
    put(1, program.help);
    return exit_normal;
  }
  if (argc == 2 && argument == "--version") {
    std::string line(program.name);
    line += " " SSI_VERSION "\n";
    put(1, line);
    return exit_normal;
  }
  std::string usage = "usage: ";
  usage.append(program.name);
  usage += " [--help | --version] (sans argument : dialogue sur l'entree standard)\n";
  put(2, usage);
  return exit_refused;
}

} // namespace ssi
