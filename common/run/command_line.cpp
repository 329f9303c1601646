#include "command_line.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/stop.h"
#include "messages.h"

#ifndef SSI_VERSION
#define SSI_VERSION "0.0.0"
#endif

namespace ssi {
namespace {

// getopt_long's codes of the options that answer no question: their long
// forms have codes of their own, so that a value given to one is told apart.
constexpr int help_code = 256;
constexpr int version_code = 257;
constexpr int quiet_code = 258;

// Writes the text whole; the system's error number when it cannot, else 0.
int put(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t done = ::write(fd, text.data(), text.size());
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done < 0) {
      return errno;
    }
    if (done == 0) {
      return EIO;
    }
    text.remove_prefix(static_cast<std::size_t>(done));
  }
  return 0;
}

std::string dashed(std::string_view long_name) { return "--" + std::string(long_name); }

CommandLine usage_error(const ProgramDescription &program, const std::string &what) {
  CommandLine refused;
  refused.outcome = CommandLine::Outcome::exit;
  refused.exit_status = exit_refused;
  refused.standard_error = std::string(program.name) + ": " + what + " (" +
                           std::string(program.name) + " --help pour l'aide)\n";
  return refused;
}

CommandLine finished(std::string text) {
  CommandLine done;
  done.outcome = CommandLine::Outcome::exit;
  done.exit_status = exit_normal;
  done.standard_output = std::move(text);
  return done;
}

// What is wrong with a value given to an option, or an empty text.
std::string value_fault(const OptionDescription &option, const std::string &value) {
  if (value.size() > option.longest_value) {
    return "valeur trop longue pour " + dashed(option.long_name) + " (" +
           std::to_string(option.longest_value) + " caracteres au plus) : " + value;
  }
  if (option.names_output_file) {
    struct stat status {};
    if (value.empty()) {
      return "nom de fichier vide pour " + dashed(option.long_name);
    }
    if (::stat(value.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      return dashed(option.long_name) + " nomme un dossier : " + value;
    }
    // A file in a folder that is not there could only fail once the run is
    // done, and take the run's other files with it.
    const std::size_t slash = value.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : value.substr(0, slash + 1);
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      return "dossier introuvable pour " + dashed(option.long_name) + " : " + value;
    }
  }
  if (option.cut_at_blank && has_control_character(value)) {
    return "caractere de controle interdit dans la valeur de " + dashed(option.long_name) + " : '" +
           escape_control_characters(value) + "'";
  }
  if (!option.may_be_empty && value.empty()) {
    return "valeur vide pour " + dashed(option.long_name);
  }
  const bool blank = option.cut_at_blank ? value.find(' ') != std::string::npos
                                         : !value.empty() && value.back() == ' ';
  if (blank) {
    return "blanc interdit dans la valeur de " + dashed(option.long_name) + " : '" + value + "'";
  }
  return {};
}

// A second value must be an argument of its own, not the next option.
bool looks_like_option(const char *argument) { return argument[0] == '-' && argument[1] != '\0'; }

} // namespace

const std::vector<std::string> &CommandLine::values_of(std::string_view long_name,
                                                       const ProgramDescription &program) const {
  static const std::vector<std::string> none;
  for (std::size_t i = 0; i < program.options.size() && i < values.size(); ++i) {
    if (program.options[i].long_name == long_name) {
      return values[i];
    }
  }
  return none;
}

CommandLine parse_command_line(int argc, const char *const *argv,
                               const ProgramDescription &program) {
  if (argc <= 1) {
    return {};
  }
  // getopt_long reorders the arguments it is given: it works on a copy.
  std::vector<char *> arguments;
  arguments.reserve(static_cast<std::size_t>(argc) + 1);
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(const_cast<char *>(argv[i]));
  }
  arguments.push_back(nullptr);

  // A leading ':' makes a missing value its own return code.
  std::string short_options = ":hVq";
  // getopt_long wants its names ended by a zero: copies of them, complete
  // before the table points into them.
  std::vector<std::string> long_names;
  std::vector<option> long_options;
  for (const OptionDescription &described : program.options) {
    short_options += described.short_name;
    short_options += ':';
    long_names.emplace_back(described.long_name);
  }
  for (std::size_t i = 0; i < program.options.size(); ++i) {
    long_options.push_back(
        {long_names[i].c_str(), required_argument, nullptr, program.options[i].short_name});
  }
  long_options.push_back({"help", no_argument, nullptr, help_code});
  long_options.push_back({"version", no_argument, nullptr, version_code});
  long_options.push_back({"quiet", no_argument, nullptr, quiet_code});
  long_options.push_back({nullptr, 0, nullptr, 0});

  const auto described_index = [&](int code) -> std::size_t {
    for (std::size_t i = 0; i < program.options.size(); ++i) {
      if (program.options[i].short_name == code) {
        return i;
      }
    }
    return program.options.size();
  };

  CommandLine answers;
  answers.outcome = CommandLine::Outcome::answers;
  answers.values.resize(program.options.size());
  optind = 0; // a full restart of the parser's state
  opterr = 0; // the messages are ours
  for (;;) {
    const int code =
        getopt_long(argc, arguments.data(), short_options.c_str(), long_options.data(), nullptr);
    if (code == -1) {
      break;
    }
    if (code == help_code || code == 'h') {
      return finished(std::string(program.help));
    }
    if (code == version_code || code == 'V') {
      return finished(std::string(program.name) + " " SSI_VERSION "\n");
    }
    if (code == quiet_code || code == 'q') {
      answers.quiet = true;
      continue;
    }
    if (code == ':') {
      const std::size_t index = described_index(optopt);
      return usage_error(program,
                         "valeur manquante pour " + dashed(program.options[index].long_name));
    }
    if (code == '?') {
      if (optopt == help_code || optopt == version_code || optopt == quiet_code) {
        const char *const name = optopt == help_code      ? "--help"
                                 : optopt == version_code ? "--version"
                                                          : "--quiet";
        return usage_error(program, "l'option " + std::string(name) + " ne prend pas de valeur");
      }
      const std::string given = optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                                            : std::string(arguments[optind - 1]);
      return usage_error(program, "option inconnue : " + given.substr(0, given.find('=')));
    }
    const std::size_t index = described_index(code);
    const OptionDescription &described = program.options[index];
    std::vector<std::string> &given = answers.values[index];
    if (!given.empty()) {
      return usage_error(program, "option donnee deux fois : " + dashed(described.long_name));
    }
    given.emplace_back(optarg);
    for (int more = 1; more < described.value_count; ++more) {
      if (optind >= argc || looks_like_option(arguments[optind])) {
        return usage_error(program, "valeur manquante pour " + dashed(described.long_name) + " (" +
                                        std::to_string(described.value_count) +
                                        " valeurs attendues)");
      }
      given.emplace_back(arguments[optind]);
      ++optind;
    }
  }
  if (optind < argc) {
    return usage_error(program, std::string("argument en trop : ") + arguments[optind]);
  }
  // Options that answer no question, given alone, leave the questions to the
  // dialogue.
  bool answer_given = false;
  for (std::size_t i = 0; i < program.options.size(); ++i) {
    answer_given =
        answer_given || (program.options[i].answers_question && !answers.values[i].empty());
  }
  if (!answer_given) {
    answers.outcome = CommandLine::Outcome::dialogue;
  }
  for (std::size_t i = 0; i < program.options.size(); ++i) {
    const OptionDescription &described = program.options[i];
    if (answer_given && described.required && answers.values[i].empty()) {
      return usage_error(program, "option manquante : " + dashed(described.long_name));
    }
    for (const std::string &value : answers.values[i]) {
      if (const std::string fault = value_fault(described, value); !fault.empty()) {
        return usage_error(program, fault);
      }
    }
  }
  return answers;
}

CommandLine read_command_line(int argc, const char *const *argv,
                              const ProgramDescription &program) {
  CommandLine command_line = parse_command_line(argc, argv, program);
  // The help or version text that does not reach standard output (a full
  // disk, a closed stream) is a failure, told on standard error, as any
  // output lost.
  if (const int error_number = put(1, command_line.standard_output); error_number != 0) {
    command_line.exit_status = exit_refused;
    put(2, std::string(program.name) + ": erreur d'ecriture\n");
    write_system_reason("standard output", error_number);
  }
  put(2, command_line.standard_error);
  return command_line;
}

bool has_control_character(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      return true;
    }
  }
  return false;
}

void refuse_control_characters(std::string_view what, std::string_view name) {
  if (has_control_character(name)) {
    throw Stop{
        .status = exit_refused,
        .notice = Notice{
            std::string(name), "caractere de controle interdit dans " + std::string(what), 0, {}}};
  }
}

void refuse_page(const std::string &page) {
  throw Stop{.status = exit_refused,
             .notice = Notice{page,
                              "--report nomme un fichier que le calcul lit ou ecrit : la page ne "
                              "le remplace pas",
                              0,
                              {}}};
}

} // namespace ssi
