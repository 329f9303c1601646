// Faults injected into whole ptmurve runs over the case folders: result
// files cut short in the middle of a block, malformed numbers in the
// hand-over and result files, output files that cannot be created or
// written, and standard input ending before the dialogue is complete. Each
// run must end with the run-time diagnostic (exit status 2), keep the files
// of the loads before the fault exactly as a sound run writes them, write
// nothing of the load in progress, and leave no file ending inside a line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include <filesystem>
#include <functional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "postproc_support.h"
#include "ptmurve_run.h"

namespace ssi::postproc {
namespace {

namespace fs = std::filesystem;
using ssi::testing::file_text;
using ssi::testing::RunOutcome;
using ssi::testing::ScratchFolder;
using ssi::testing::without_flag_note;
using ssi::testing::write_file;

// The file cut after its first `kept` lines.
void cut_after(const std::string &file, int kept) {
  std::istringstream lines(file_text(file));
  std::string text;
  std::string line;
  // The count is tested before getline, so nothing past the last kept line is taken. A file with
  // fewer than `kept` lines is written back whole. Each line gets its newline back, so the cut
  // falls between two records: the fault is a missing line, not half a line.
  for (int n = 0; n < kept && std::getline(lines, line); ++n) {
    text += line + '\n';
  }
  write_file(file, text);
}

// Line `number` (from 1) of the file replaced.
void replace_line(const std::string &file, int number, const std::string &replacement) {
  std::istringstream lines(file_text(file));
  std::string text;
  std::string line;
  // The number of lines stays the same, so the records after the replaced one keep their places. A
  // `number` past the last line replaces nothing and so injects no fault.
  for (int n = 1; std::getline(lines, line); ++n) {
    text += (n == number ? replacement : line) + '\n';
  }
  write_file(file, text);
}

// Names of the regular files whose last byte is not a newline. An empty file passes, since it
// holds no line to break.
std::vector<std::string> files_cut_in_a_line(const fs::path &folder) {
  std::vector<std::string> cut;
  for (const auto &entry : fs::directory_iterator(folder)) {
    // Passes over folders that a case puts under an output name, and over the link to /dev/full:
    // the check follows the link and finds a device, which would feed file_text bytes without end.
    if (!entry.is_regular_file()) {
      continue;
    }
    const std::string text = file_text(entry.path());
    if (!text.empty() && text.back() != '\n') {
      cut.push_back(entry.path().filename().string());
    }
  }
  return cut;
}

// One fault and what the run must leave behind. A name in `unwritten` must not exist in any form,
// so a name that the case itself turns into a folder cannot be listed there.
struct FaultCase {
  const char *what;
  const char *case_folder;
  // Called with the scratch folder as the current one, so relative names reach the copies and
  // leave the case folder intact.
  std::function<void()> inject;
  std::string diagnostic;           // what failed, the unit and the file
  std::vector<std::string> written; // output files, as the sound run writes them
  std::vector<std::string> unwritten;
};

void run_fault_cases(std::span<const FaultCase> cases) {
  for (const FaultCase &c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path source = fs::path(PTMURVE_CASES_DIR) / c.case_folder;
    ScratchFolder folder("fault");
    for (const auto &entry : fs::directory_iterator(source)) {
      // The `expected` subfolder is not copied: the run starts without outputs, and the comparison
      // below reads the sound ones from the source.
      if (entry.is_regular_file()) {
        fs::copy_file(entry.path(), folder.path() / entry.path().filename());
      }
    }
    // The fault must follow the copy, because copy_file throws when its target already exists: an
    // answers.txt written earlier would stop the loop above.
    c.inject();
    const RunOutcome outcome = ssi::testing::run_with_answers(run_ptmurve);
    EXPECT_EQ(outcome.status, 2);
    const std::string err = without_flag_note(outcome.err);
    // With no newline in `err`, find gives npos and the + 1 wraps to 0, so first_line is empty and
    // both checks below fail.
    const std::string first_line = err.substr(0, err.find('\n') + 1);
    // What stands between the opening parenthesis and ") : " is left unchecked; the diagnostic
    // itself has to close the line.
    const std::string tail = ") : " + c.diagnostic + "\n";
    EXPECT_EQ(first_line.rfind(" erreur a l'execution (", 0), 0u) << err;
    // The size is tested first: on a line shorter than the tail the unsigned subtraction would
    // wrap, and compare would throw instead of failing the check.
    EXPECT_TRUE(first_line.size() >= tail.size() &&
                first_line.compare(first_line.size() - tail.size(), tail.size(), tail) == 0)
        << "expected ..." << tail << "got " << err;
    for (const std::string &name : c.written) {
      EXPECT_EQ(file_text(name), file_text(source / "expected" / name)) << name;
    }
    for (const std::string &name : c.unwritten) {
      EXPECT_FALSE(fs::exists(name)) << name;
    }
    // This looks at the inputs too, so the case files and the injected edits must end with a
    // newline; cut_after and replace_line see to it for theirs.
    EXPECT_EQ(files_cut_in_a_line(folder.path()), std::vector<std::string>{});
  }
}

TEST(PtmurveFaults, ResultFilesCutShortInABlock) {
  // Worked cut for G.02.mvfd.d: a block is two header lines and three frequencies, five lines in
  // all. The 9 kept lines are the first block (5), the headers of the second (2) and two
  // frequencies, so the end is met where the third should be.
  const FaultCase cases[] = {
      // Second component block of section 2: two of its three frequencies.
      {"modal frequency results",
       "two_frequency_loads",
       [] { cut_after("G.02.mvfd.d", 9); },
       "fin de fichier, unite 11, fichier 'G.02.mvfd.d'",
       {"OUT.01.h"},
       {"OUT.02.h"}},
      {"control-point time results",
       "seismic_time",
       [] { cut_after("G.01.csol.v", 12); },
       "fin de fichier, unite 22, fichier 'G.01.csol.v'",
       {},
       {"OUT.01.t"}},
      {"forces of a soil source",
       "soil_source_forces",
       [] { cut_after("G.03.frc", 3); },
       "fin de fichier, unite 24, fichier 'G.03.frc'",
       {"OUT.01.h", "OUT.01.f"},
       {"OUT.02.h", "OUT.02.f"}},
      {"one of the nine force files",
       "inclined_nine_files",
       [] { cut_after("G.01.frc_2y", 3); },
       "fin de fichier, unite 24, fichier 'G.01.frc_2y'",
       {},
       {"OUT.01.h", "OUT.01.f"}},
  };
  run_fault_cases(cases);
}

TEST(PtmurveFaults, MalformedNumbers) {
  const FaultCase cases[] = {
      {"frequency result",
       "two_frequency_loads",
       [] {
         replace_line("G.02.mvfd.d", 9,
                      "   0.100000E+01   0.2121x0E+04  -0.100000E+01   0.212100E+04");
       },
       "erreur de lecture, unite 11, fichier 'G.02.mvfd.d'",
       {"OUT.01.h"},
       {"OUT.02.h"}},
      {"time result",
       "seismic_time",
       [] { replace_line("G.01.mvfd.a", 3, "   0.100000E-01   0.31100E+0x  extra text"); },
       "erreur de lecture, unite 13, fichier 'G.01.mvfd.a'",
       {},
       {"OUT.01.t"}},
      {"integer record of the hand-over file",
       "two_frequency_loads",
       [] { replace_line("G.hovr", 9, "    0    x    0    0"); },
       "erreur de lecture, unite 14, fichier 'G.hovr'",
       {"OUT.01.h"},
       {"OUT.02.h"}},
      {"axis length of the hand-over file",
       "two_frequency_loads",
       [] { replace_line("G.hovr", 11, "   3."); },
       "erreur de lecture, unite 14, fichier 'G.hovr'",
       {"OUT.01.h"},
       {"OUT.02.h"}},
      {"logical record of the hand-over file",
       "two_frequency_loads",
       [] { replace_line("G.hovr", 4, " F X T"); },
       "erreur de lecture, unite 14, fichier 'G.hovr'",
       {},
       {"OUT.01.h"}},
      {"direction line of the hand-over file",
       "two_frequency_loads",
       [] { replace_line("G.hovr", 12, "   0.1000x0E+01   0.000000E+00   0.000000E+00"); },
       "erreur de lecture, unite 14, fichier 'G.hovr'",
       {"OUT.01.h"},
       {"OUT.02.h"}},
      {"hand-over file cut before its flags",
       "two_frequency_loads",
       [] { cut_after("G.hovr", 3); },
       "fin de fichier, unite 14, fichier 'G.hovr'",
       {},
       {"OUT.01.h"}},
  };
  run_fault_cases(cases);
}

TEST(PtmurveFaults, OutputFilesThatCannotBeCreatedOrWritten) {
  const std::string cannot = "impossible de creer le fichier, unite 10, fichier ";
  const FaultCase cases[] = {
      {"missing output folder",
       "two_frequency_loads",
       [] { write_file("answers.txt", "nowhere/OUT\nG\n"); },
       cannot + "'nowhere/OUT.01.h'",
       {},
       {}},
      {"response file name taken by a folder",
       "two_frequency_loads",
       [] { fs::create_directory("OUT.02.h"); },
       cannot + "'OUT.02.h'",
       {"OUT.01.h"},
       {}},
      {"force file name taken by a folder",
       "soil_source_forces",
       [] { fs::create_directory("OUT.01.f"); },
       cannot + "'OUT.01.f'",
       {"OUT.01.h"},
       {"OUT.02.h"}},
  };
  run_fault_cases(cases);
}

// A file that opens but refuses every byte (the device that is always
// full). The program itself is run: a unit whose records cannot leave keeps
// them until the process ends.
TEST(PtmurveFaults, AnOutputFileThatCannotBeWritten) {
  const fs::path source = fs::path(PTMURVE_CASES_DIR) / "two_frequency_loads";
  ScratchFolder folder("full_device");
  for (const auto &entry : fs::directory_iterator(source)) {
    if (entry.is_regular_file()) {
      fs::copy_file(entry.path(), folder.path() / entry.path().filename());
    }
  }
  // Opening OUT.02.h for writing follows the link and succeeds; the failure comes when the bytes
  // are sent to the device.
  fs::create_symlink("/dev/full", "OUT.02.h");
  // Both streams go to files of the scratch folder, so the check for broken lines at the end
  // covers them as well.
  const std::string command =
      std::string(PTMURVE_PATH) + " < answers.txt > stdout.txt 2> stderr.txt";
  // std::system returns a wait status, not an exit status. WEXITSTATUS means something only after
  // a normal exit, so a run killed by a signal stops the test here.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  const std::string err = without_flag_note(file_text("stderr.txt"));
  EXPECT_EQ(err.rfind(" erreur a l'execution (", 0), 0u) << err;
  EXPECT_NE(err.find(") : erreur d'ecriture, unite 10, fichier 'OUT.02.h'\n"), std::string::npos)
      << err;
  EXPECT_EQ(file_text("OUT.01.h"), file_text(source / "expected" / "OUT.01.h"));
  EXPECT_EQ(files_cut_in_a_line(folder.path()), std::vector<std::string>{});
}

TEST(PtmurveFaults, StandardInputEndingBeforeTheDialogueIsComplete) {
  const std::string prompt[] = {" fichier de sortie murve\n", " nom generique des fichiers VELK\n"};
  // `answers` is the number of complete answers supplied. With 0 the first prompt is shown and its
  // read fails; with 1 the second prompt appears too before the input runs out.
  for (int answers = 0; answers < 2; ++answers) {
    SCOPED_TRACE(answers);
    ScratchFolder folder("short_dialogue");
    write_file("answers.txt", answers == 0 ? "" : "OUT\n");
    const RunOutcome outcome = ssi::testing::run_with_answers(run_ptmurve);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(without_flag_note(outcome.err).find(") : fin de fichier, unite 5, fichier "),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.out, answers == 0 ? prompt[0] : prompt[0] + prompt[1]);
    // With one answer the output name is already known, yet no file may be created under it.
    EXPECT_EQ(ssi::testing::files_in(folder.path()), std::set<std::string>{"answers.txt"});
  }
}

} // namespace
} // namespace ssi::postproc
