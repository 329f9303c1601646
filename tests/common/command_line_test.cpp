// The spellings that the command line accepts, and what it makes of them.
// The messages of the mistakes are checked on the programs themselves
// (tests/cases/command_line_errors.sh).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stop.h"
#include "run/command_line.h"

namespace ssi {
namespace {

// The order of this table is the order of the answers: values[0] holds the name, values[1] the
// exchange, values[2] the impedance. The first two must be given; the impedance may be left out
// but takes two values when present.
constexpr OptionDescription options[] = {
    {.long_name = "name", .short_name = 'n', .longest_value = 10},
    {.long_name = "exchange", .short_name = 'e', .longest_value = 10, .cut_at_blank = false},
    {.long_name = "impedance", .short_name = 'i', .value_count = 2, .required = false},
};
constexpr ProgramDescription program{.name = "prog", .help = "aide\n", .options = options};

CommandLine parse(std::vector<std::string> arguments) {
  // The program name goes in before any pointer is taken, because the insertion can move the
  // strings that argv points to.
  arguments.insert(arguments.begin(), "prog");
  std::vector<const char *> argv;
  for (const std::string &argument : arguments) {
    argv.push_back(argument.c_str());
  }
  // The closing null pointer follows the convention of main and is not counted: for "-n g" the
  // count is 3 and argv has 4 entries.
  argv.push_back(nullptr);
  return parse_command_line(static_cast<int>(arguments.size()), argv.data(), program);
}

using Values = std::vector<std::vector<std::string>>;

// Expected values stand in table order, not in the order typed. An option left out gives an empty
// list, which differs from the list with one empty string that "--name=" gives. A value may be
// attached to a short option, as in "-ef", and with "-ia" the second value is the next argument,
// even a lone dash.
TEST(CommandLine, SpellingsGiveTheSameAnswers) {
  const struct {
    std::vector<std::string> arguments;
    Values values;
  } cases[] = {
      {{"--name", "g", "--exchange", "f"}, {{"g"}, {"f"}, {}}},
      {{"--name=g", "--exchange=f"}, {{"g"}, {"f"}, {}}},
      {{"-n", "g", "-ef"}, {{"g"}, {"f"}, {}}},
      {{"--exch", "f", "--na=g"}, {{"g"}, {"f"}, {}}}, // unambiguous abbreviations
      {{"-i", "a", "b", "-n", "g", "-e", "f"}, {{"g"}, {"f"}, {"a", "b"}}},
      {{"--impedance=a", "b", "-n", "g", "-e", "f"}, {{"g"}, {"f"}, {"a", "b"}}},
      {{"-n", "g", "-e", "f", "-ia", "-"}, {{"g"}, {"f"}, {"a", "-"}}},
      // Values taken whole: empty, starting with a dash, blanks inside a
      // name that is not cut at its first blank, as long as the field.
      {{"--name=", "-e", "a b"}, {{""}, {"a b"}, {}}},
      {{"-n", "-x", "-e", "0123456789"}, {{"-x"}, {"0123456789"}, {}}},
  };
  for (const auto &c : cases) {
    const CommandLine command_line = parse(c.arguments);
    std::string shown;
    // The quotes keep empty arguments and blanks visible when a row fails.
    for (const std::string &argument : c.arguments) {
      shown += " '" + argument + "'";
    }
    // A wrong outcome ends the test here, since the values of that row would then tell nothing;
    // the message of the parser is shown as the reason.
    ASSERT_EQ(command_line.outcome, CommandLine::Outcome::answers)
        << shown << ": " << command_line.standard_error;
    EXPECT_EQ(command_line.values, c.values) << shown;
    // Looking the option up by its long name must agree with its position in the table.
    EXPECT_EQ(command_line.values_of("impedance", program), c.values[2]) << shown;
    // The two texts are joined so that one comparison shows both to be empty.
    EXPECT_EQ(command_line.standard_output + command_line.standard_error, "") << shown;
  }
}

TEST(CommandLine, NoArgumentRunsTheDialogueAndHelpOrVersionEndsTheRun) {
  EXPECT_EQ(parse({}).outcome, CommandLine::Outcome::dialogue);
  for (const char *asked : {"--help", "--version"}) {
    const CommandLine command_line = parse({"-n", "g", asked, "--unknown"});
    EXPECT_EQ(command_line.outcome, CommandLine::Outcome::exit) << asked;
    EXPECT_EQ(command_line.exit_status, 0) << asked;
    EXPECT_EQ(command_line.standard_error, "") << asked;
  }
  EXPECT_EQ(parse({"--help"}).standard_output, "aide\n");
  EXPECT_EQ(parse({"-h"}).standard_output, "aide\n");
  EXPECT_EQ(parse({"--version"}).standard_output.rfind("prog ", 0), 0u);
  EXPECT_EQ(parse({"-V"}).standard_output, parse({"--version"}).standard_output);
}

// --quiet answers no question: alone it keeps the dialogue, with answers it
// goes with them, in any spelling; it takes no value.
TEST(CommandLine, QuietGoesWithTheDialogueOrTheAnswers) {
  EXPECT_FALSE(parse({}).quiet);
  EXPECT_FALSE(parse({"-n", "g", "-e", "f"}).quiet);
  for (const std::vector<std::string> &arguments :
       std::vector<std::vector<std::string>>{{"-q"}, {"--quiet"}, {"--qu"}}) {
    const CommandLine command_line = parse(arguments);
    EXPECT_EQ(command_line.outcome, CommandLine::Outcome::dialogue) << arguments[0];
    EXPECT_TRUE(command_line.quiet) << arguments[0];
  }
  for (const std::vector<std::string> &arguments : std::vector<std::vector<std::string>>{
           {"-q", "-n", "g", "-e", "f"}, {"-n", "g", "-e", "f", "--quiet"}, {"-qn", "g", "-ef"}}) {
    const CommandLine command_line = parse(arguments);
    EXPECT_EQ(command_line.outcome, CommandLine::Outcome::answers) << command_line.standard_error;
    EXPECT_TRUE(command_line.quiet);
    EXPECT_EQ(command_line.values, (Values{{"g"}, {"f"}, {}}));
  }
  const CommandLine valued = parse({"--quiet=oui"});
  EXPECT_EQ(valued.outcome, CommandLine::Outcome::exit);
  EXPECT_EQ(valued.exit_status, 1);
  EXPECT_EQ(valued.standard_error,
            "prog: l'option --quiet ne prend pas de valeur (prog --help pour l'aide)\n");
}

TEST(CommandLine, MistakesEndTheRunWithOneLineAndStatusOne) {
  for (const std::vector<std::string> &arguments : std::vector<std::vector<std::string>>{
           {"-n", "g"},                             // a required option missing
           {"-n", "g", "-e", "f", "-i", "a", "-n"}, // the next option is no second value
           {"-n", "g", "-e", "01234567890"},        // one character over the field
           {"-n", "se\nisme", "-e", "f"},           // a control character in a name
           {"-n", "g\x7f", "-e", "f"},
       }) {
    const CommandLine command_line = parse(arguments);
    EXPECT_EQ(command_line.outcome, CommandLine::Outcome::exit) << arguments.back();
    EXPECT_EQ(command_line.exit_status, 1) << arguments.back();
    EXPECT_EQ(command_line.standard_error.rfind("prog: ", 0), 0u) << command_line.standard_error;
    EXPECT_EQ(command_line.standard_error.find('\n'), command_line.standard_error.size() - 1)
        << command_line.standard_error;
  }
}

// A name the run makes file names of is refused with a control character,
// given as an option or in the dialogue, and an empty generic name as an
// option: it would name hidden files.
TEST(CommandLine, NamesWithControlCharactersOrEmptyAreRefused) {
  static constexpr OptionDescription required_names[] = {
      {.long_name = "name", .short_name = 'n', .longest_value = 10, .may_be_empty = false}};
  static constexpr ProgramDescription strict{.name = "prog", .help = "", .options = required_names};
  const char *const empty[] = {"prog", "--name=", nullptr};
  const CommandLine refused = parse_command_line(2, empty, strict);
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.standard_error, "prog: valeur vide pour --name (prog --help pour l'aide)\n");
  const CommandLine tabbed = parse({"-n", "a\tb", "-e", "f"});
  EXPECT_EQ(tabbed.standard_error, "prog: caractere de controle interdit dans la valeur de --name "
                                   ": 'a\\tb' (prog --help pour l'aide)\n");
  EXPECT_NO_THROW(refuse_control_characters("le nom", "se isme"));
  try {
    refuse_control_characters("le nom", "se\nisme");
    ADD_FAILURE() << "a line feed in a name is taken";
  } catch (const Stop &stop) {
    EXPECT_EQ(stop.status, exit_refused);
    ASSERT_TRUE(stop.notice);
    EXPECT_EQ(stop.notice->file, "se\nisme");
  }
}

// An option that answers no question and names a file the run writes,
// --report: alone it keeps the dialogue; with the answers it joins them.
TEST(CommandLine, AnOptionThatAnswersNoQuestionKeepsTheDialogue) {
  // Static, so that the constexpr description below may hold the address of the array. The report
  // option takes the third place, where the other table has the impedance.
  static constexpr OptionDescription with_page[] = {
      options[0],
      options[1],
      report_page_option,
  };
  static constexpr ProgramDescription paged{.name = "prog", .help = "", .options = with_page};
  const auto parse_paged = [&](std::vector<const char *> arguments) {
    arguments.insert(arguments.begin(), "prog");
    return parse_command_line(static_cast<int>(arguments.size()), arguments.data(), paged);
  };

  // An argument is present, yet the dialogue still runs, and the page name can be read from the
  // same result.
  const CommandLine alone = parse_paged({"--report", "page.html"});
  EXPECT_EQ(alone.outcome, CommandLine::Outcome::dialogue);
  EXPECT_EQ(alone.values_of("report", paged), std::vector<std::string>{"page.html"});
  const CommandLine with_answers = parse_paged({"-n", "g", "-r", "page.html", "-e", "f"});
  EXPECT_EQ(with_answers.outcome, CommandLine::Outcome::answers) << with_answers.standard_error;
  EXPECT_EQ(with_answers.values_of("report", paged), std::vector<std::string>{"page.html"});
  // With one answer given, the others are required again.
  EXPECT_EQ(parse_paged({"-r", "page.html", "-n", "g"}).standard_error,
            "prog: option manquante : --exchange (prog --help pour l'aide)\n");

  // Three of these rows give no answer and would otherwise lead to the dialogue, so a bad page
  // name is refused before any question is asked. The last row relies on the working directory
  // having no folder called missing-folder.
  const struct {
    std::vector<const char *> arguments;
    const char *error;
  } refused[] = {
      {{"--report="}, "prog: nom de fichier vide pour --report (prog --help pour l'aide)\n"},
      {{"-n", "g", "-e", "f", "-r", "."},
       "prog: --report nomme un dossier : . (prog --help pour l'aide)\n"},
      {{"-r", "/"}, "prog: --report nomme un dossier : / (prog --help pour l'aide)\n"},
      {{"-r", "missing-folder/page.html"},
       "prog: dossier introuvable pour --report : missing-folder/page.html (prog --help pour "
       "l'aide)\n"},
  };
  for (const auto &c : refused) {
    const CommandLine command_line = parse_paged(c.arguments);
    EXPECT_EQ(command_line.outcome, CommandLine::Outcome::exit) << c.error;
    EXPECT_EQ(command_line.exit_status, 1) << c.error;
    EXPECT_EQ(command_line.standard_error, c.error);
  }
}

} // namespace
} // namespace ssi
