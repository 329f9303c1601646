// The command line of both programs. Without arguments a program asks its
// questions on the terminal, as it always did. With options it takes the same
// answers from them and asks nothing; --help and --version answer on standard
// output; any mistake gets one usage line on standard error and status 1,
// before the run has touched any file.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ssi {

// One option that stands for a dialogue answer.
struct OptionDescription {
  std::string_view long_name; // without its two dashes
  char short_name;
  int value_count = 1; // a second value is the argument that follows
  bool required = true;
  // The longest value that the answer's fixed field holds whole.
  std::size_t longest_value = 70;
  // The run takes the answer only up to its first blank: a value with a blank
  // would be cut, so it is refused. Otherwise only a trailing blank, which
  // the opening of the file would drop, is refused.
  bool cut_at_blank = true;
  // False for an option that stands for no answer (the page of the run): given
  // alone, it leaves the questions to the dialogue.
  bool answers_question = true;
  // The value names a file the run writes: an empty name, a folder or a file
  // in a folder that is not there is refused.
  bool names_output_file = false;
  // False for a name whose empty value would name hidden files or the root
  // folder (the generic name, the storage folder, the output base).
  bool may_be_empty = true;
};

// --report FILE: the page of the run, which both programs write when asked.
inline constexpr OptionDescription report_page_option{.long_name = "report",
                                                      .short_name = 'r',
                                                      .required = false,
                                                      .longest_value = 4096,
                                                      .cut_at_blank = false,
                                                      .answers_question = false,
                                                      .names_output_file = true};

struct ProgramDescription {
  std::string_view name;
  std::string_view help; // the text of --help, lines ended by line feeds
  std::span<const OptionDescription> options;
};

// What the arguments ask for.
struct CommandLine {
  enum class Outcome {
    dialogue, // no answer given: the questions are asked on the terminal
    answers,  // the options give the answers
    exit,     // --help, --version or a usage error settle the run
  };
  Outcome outcome = Outcome::dialogue;
  int exit_status = 0;
  std::string standard_output; // the help text or the version line
  std::string standard_error;  // the usage line
  bool quiet = false;          // -q, --quiet: no trace on standard output
  // The values of each described option, in the order of the description;
  // empty for an option not given.
  std::vector<std::vector<std::string>> values;

  // The values given to the option of this long name (empty when absent).
  const std::vector<std::string> &values_of(std::string_view long_name,
                                            const ProgramDescription &program) const;
};

// Parses the arguments with the GNU conventions (short and long forms,
// --option=value, options and operands in any order, "--" ends the options).
// Besides the described options: -h/--help, -V/--version and -q/--quiet,
// which answers no question. Writes nothing.
CommandLine parse_command_line(int argc, const char *const *argv,
                               const ProgramDescription &program);

// Parses the arguments and writes the help, version or usage text that they
// call for on its channel. A help or version text that cannot be written
// makes the exit status exit_refused, with the failure and the system's
// reason on standard error.
CommandLine read_command_line(int argc, const char *const *argv, const ProgramDescription &program);

// A name the run builds file names from (a generic name, a folder, an
// output base, a soil or result file) holds no control character: a line
// feed in it would break the lines of the files that name it. Refuses the
// run, before anything is written, naming `what` the name is.
void refuse_control_characters(std::string_view what, std::string_view name);
bool has_control_character(std::string_view text);

// Refuses a --report page that would replace an input or an output of the run.
[[noreturn]] void refuse_page(const std::string &page);

} // namespace ssi
