// Faults injected into whole gtmurve runs: malformed numbers and files cut
// short in each input, output files that cannot be created or written, and
// standard input ending before the dialogue is complete. Each run must end
// with its message and a failing exit status, and every file it leaves must
// end with a whole line.
#include <filesystem>
#include <sstream>
#include <vector>

#include "generator_test_support.h"

namespace ssi::generator {
namespace {

using testing::file_text;
using testing::framed;
using testing::plain_dialogue;
using testing::run_program;
using testing::RunResult;
using testing::ScratchFolder;
using testing::without_flag_note;
using testing::write_file;
namespace fs = std::filesystem;

// The files under the folder whose last line has no line feed.
std::vector<std::string> files_cut_in_a_line(const fs::path &folder) {
  std::vector<std::string> cut;
  for (const auto &entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) {
      continue;
    }
    const std::string text = file_text(entry.path());
    if (!text.empty() && text.back() != '\n') {
      cut.push_back(entry.path().lexically_relative(folder).string());
    }
  }
  return cut;
}

// The first line of standard error is the run-time diagnostic, which names
// the source position, then what failed, the unit and the file.
void expect_diagnostic(const RunResult &result, const std::string &what) {
  EXPECT_EQ(result.status, 2);
  const std::string err = without_flag_note(result.err);
  const std::string first_line = err.substr(0, err.find('\n') + 1);
  EXPECT_EQ(first_line.rfind(" erreur a l'execution (", 0), 0u) << err;
  const std::string tail = ") : " + what + "\n";
  EXPECT_TRUE(first_line.size() >= tail.size() &&
              first_line.compare(first_line.size() - tail.size(), tail.size(), tail) == 0)
      << "expected ..." << tail << "got " << err;
}

const std::string mesh = "NOEU 1\n0 0 0\nELEM 1\n1 2 3\n";
// A model that writes every file of the storage folder: mesh, modes, reduced
// model, one generalised load and its signal file.
const std::string full_model = mesh + "DYNA 1\nDYNA MASS\n  1.00000E+00\n"
                                      "FREQ a 0. b 1. c 0.5\nCHAR 1\nDYNA CHAR 1\n  1.00000E+00\n"
                                      "FONC CHAR 1 1\n  0.00000E+00  1.00000E+00\n";
const std::string inclined = mesh + "TEMP a 0. b 1. c 0.1\nSOLS 1\nDIRE ONDE 1\n0 0 1\n";
const std::string whole_soil_file = "MATE 1\nCOUC 1\nSOUR\nALGO\n";

struct FaultCase {
  const char *what;
  std::string exchange;
  std::string options;
  std::string soil;                   // empty: no soil file
  std::vector<std::string> folders;   // created before the run
  std::string diagnostic;             // what, unit and file of the diagnostic
  std::vector<std::string> written;   // files the run writes before the fault
  std::vector<std::string> unwritten; // files it must not write
};

void run_fault_cases(std::span<const FaultCase> cases, const fs::path &folder) {
  for (const FaultCase &c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto &entry : fs::directory_iterator(folder)) {
      fs::remove_all(entry.path());
    }
    write_file("exchange.txt", c.exchange);
    write_file("options.txt", c.options);
    if (!c.soil.empty()) {
      write_file("sol.txt", c.soil);
    }
    for (const std::string &name : c.folders) {
      fs::create_directories(name);
    }
    const RunResult result = run_program(plain_dialogue());
    expect_diagnostic(result, c.diagnostic);
    for (const std::string &name : c.written) {
      EXPECT_TRUE(fs::is_regular_file(name)) << name;
    }
    for (const std::string &name : c.unwritten) {
      EXPECT_FALSE(fs::exists(name)) << name;
    }
    EXPECT_EQ(files_cut_in_a_line(folder), std::vector<std::string>{});
  }
}

class GtmurveFaultTest : public ScratchFolder {};

TEST_F(GtmurveFaultTest, MalformedNumbersAndShortInputFiles) {
  const std::string in_exchange = ", unite 10, fichier 'exchange.txt'";
  const std::string in_options = ", unite 10, fichier 'options.txt'";
  const FaultCase cases[] = {
      {"strict integer after NOEU",
       "NOEU x\n",
       "",
       "",
       {"d"},
       "erreur de lecture" + in_exchange,
       {},
       {"g.freq"}},
      {"strict integer after GR",
       "ELEM 1\n1 2 3 0 0 0 0 0 GR 2x\n",
       "",
       "",
       {"d"},
       "erreur de lecture" + in_exchange,
       {},
       {"g.freq"}},
      {"strict real after TEMP",
       "TEMP a 0. b 1.x c 0.1\n",
       "",
       "",
       {"d"},
       "erreur de lecture" + in_exchange,
       {},
       {"g.freq"}},
      {"real of a six-per-line block",
       "DYNA 2\nDYNA MASS\n  1.00000E+00  2.0000xE+00\n",
       "",
       "",
       {"d"},
       "erreur de lecture" + in_exchange,
       {},
       {"g.freq"}},
      {"free-format coordinate",
       "NOEU 2\n0 0 0\n1 x 0\n",
       "",
       "",
       {"d"},
       "erreur de lecture" + in_exchange,
       {},
       {"g.freq"}},
      {"coordinate block cut short",
       "NOEU 2\n0 0 0\n",
       "",
       "",
       {"d"},
       "fin de fichier" + in_exchange,
       {},
       {"g.freq"}},
      {"six-per-line block cut short",
       "DYNA 7\nDYNA MASS\n  1.00000E+00  2.00000E+00\n",
       "",
       "",
       {"d"},
       "fin de fichier" + in_exchange,
       {},
       {"g.freq"}},
      {"element block cut short",
       "ELEM 2\n1 2 3\n",
       "",
       "",
       {"d"},
       "fin de fichier" + in_exchange,
       {},
       {"g.freq"}},
      {"frequency list of the options",
       "",
       "LFRE 3\n1. 2.5 x\n",
       "",
       {"d"},
       "erreur de lecture" + in_options,
       {},
       {"g.freq"}},
      {"control points of the options cut short",
       "",
       "CONT 2\n0. 0. 1.\n",
       "",
       {"d"},
       "fin de fichier" + in_options,
       {},
       {"g.freq"}},
  };
  run_fault_cases(cases, folder_);
}

// A malformed count in the layered-soil file is its read error: the copy
// keeps the whole lines written before the refusal.
TEST_F(GtmurveFaultTest, MalformedLayerCountOfTheSoilFile) {
  fs::create_directory("d");
  write_file("exchange.txt", inclined);
  write_file("options.txt", "");
  write_file("sol.txt", "MATE 1\nCOUC x\nSOUR\nALGO\n");
  const RunResult result = run_program(plain_dialogue());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(without_flag_note(result.err), framed("erreur lecture fichier SOLG5"));
  EXPECT_EQ(file_text("d/g.in"), "");
  EXPECT_EQ(file_text("sol.txt_inc").substr(0, 7), "MATE 1 ");
  EXPECT_FALSE(fs::exists("g.hovr"));
  EXPECT_EQ(files_cut_in_a_line(folder_), std::vector<std::string>{});
}

// The frequency range check stops the run half-way through the command
// file: what was written of it ends with a whole line.
TEST_F(GtmurveFaultTest, AStopInTheMiddleOfTheCommandFile) {
  fs::create_directory("d");
  write_file("exchange.txt", inclined);
  write_file("options.txt", "FREQ 0. 20. 0.5\nFORC f.res\n");
  write_file("sol.txt", whole_soil_file);
  const RunResult result = run_program(plain_dialogue());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(without_flag_note(result.err),
            framed("plage de frequence non valide pour force et ondes inclinees"));
  EXPECT_NE(file_text("d/g.in"), "");
  EXPECT_FALSE(fs::exists("g.hovr"));
  EXPECT_EQ(files_cut_in_a_line(folder_), std::vector<std::string>{});
}

TEST_F(GtmurveFaultTest, OutputFilesThatCannotBeCreated) {
  const std::string cannot = "impossible de creer le fichier, unite ";
  const FaultCase cases[] = {
      {"missing storage folder",
       mesh,
       "",
       "",
       {},
       cannot + "18, fichier 'd/g.in'",
       {"g.freq"},
       {"g.hovr"}},
      {"missing storage folder, no command file",
       mesh,
       "REPM\n",
       "",
       {},
       cannot + "11, fichier 'd/g.mvol'",
       {"g.freq"},
       {"g.hovr"}},
      {"frequency file",
       mesh,
       "",
       "",
       {"d", "g.freq"},
       cannot + "20, fichier 'g.freq'",
       {},
       {"d/g.in", "g.hovr"}},
      {"mode-field file",
       full_model,
       "",
       "",
       {"d/g.chp"},
       cannot + "12, fichier 'd/g.chp'",
       {"g.freq", "d/g.in", "d/g.mvol"},
       {"d/g.ext", "g.hovr"}},
      {"reduced-model file",
       full_model,
       "",
       "",
       {"d/g.ext"},
       cannot + "13, fichier 'd/g.ext'",
       {"d/g.chp"},
       {"d/g.01.cext", "g.hovr"}},
      {"generalised-load file",
       full_model,
       "",
       "",
       {"d/g.01.cext"},
       cannot + "17, fichier 'd/g.01.cext'",
       {"d/g.ext"},
       {"d/g.01.sign", "g.hovr"}},
      {"signal file",
       full_model,
       "",
       "",
       {"d/g.01.sign"},
       cannot + "15, fichier 'd/g.01.sign'",
       {"d/g.01.cext"},
       {"g.hovr"}},
      {"hand-over file",
       full_model,
       "",
       "",
       {"d", "g.hovr/x"},
       cannot + "16, fichier 'g.hovr'",
       {"d/g.01.sign"},
       {}},
      {"copy of the soil file",
       inclined,
       "",
       whole_soil_file,
       {"d", "sol.txt_inc"},
       cannot + "39, fichier 'sol.txt_inc'",
       {"g.freq"},
       {"g.hovr"}},
  };
  run_fault_cases(cases, folder_);
}

// A file that opens but refuses every byte (the device that is always full).
TEST_F(GtmurveFaultTest, AnOutputFileThatCannotBeWritten) {
  fs::create_directory("d");
  fs::create_symlink("/dev/full", "d/g.mvol");
  write_file("exchange.txt", mesh);
  write_file("options.txt", "");
  const RunResult result = run_program(plain_dialogue());
  expect_diagnostic(result, "erreur d'ecriture, unite 11, fichier 'd/g.mvol'");
  EXPECT_TRUE(fs::is_regular_file("d/g.in"));
  EXPECT_FALSE(fs::exists("d/g.chp"));
  EXPECT_FALSE(fs::exists("g.hovr"));
  EXPECT_EQ(files_cut_in_a_line(folder_), std::vector<std::string>{});
}

TEST_F(GtmurveFaultTest, StandardInputEndingBeforeTheDialogueIsComplete) {
  const std::string prompt[] = {" fichier entree murve\n",
                                " nom generique des fichiers VELK\n",
                                "  base de stockage \n",
                                " nom du fichier options de VELK\n",
                                " est-ce un calcul des impedances ? (o/n)\n",
                                " nom du fichier de donnees du sol\n"};
  struct Case {
    std::string input;
    int prompts_shown;
  };
  const Case cases[] = {
      {"", 1},
      {"exchange.txt\n", 2},
      {"exchange.txt\ng\nd\noptions.txt\n", 5},
      {"exchange.txt\ng\nd\noptions.txt\noui\nimp.res\n", 5}, // the second unprompted line
      {"exchange.txt\ng\nd\noptions.txt\nnon\n", 6},
  };
  fs::create_directory("d");
  write_file("exchange.txt", mesh);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.input);
    const RunResult result = run_program(c.input);
    expect_diagnostic(result, "fin de fichier, unite 5, fichier 'standard input'");
    std::string shown;
    for (int p = 0; p < c.prompts_shown; ++p) {
      shown += prompt[p];
    }
    EXPECT_EQ(result.out, shown);
    EXPECT_FALSE(fs::exists("g.freq"));
    EXPECT_TRUE(fs::is_empty("d"));
    EXPECT_EQ(files_cut_in_a_line(folder_), std::vector<std::string>{});
  }
}

} // namespace
} // namespace ssi::generator
