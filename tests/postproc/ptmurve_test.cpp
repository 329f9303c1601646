// Whole ptmurve runs: answers on standard input, a hand-over file and solver
// result files in the working folder, outputs compared byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "postproc_support.h"
#include "ptmurve_run.h"

namespace ssi::postproc {
namespace {

namespace fs = std::filesystem;
using ssi::testing::file_text;
using ssi::testing::files_in;
using ssi::testing::RunOutcome;
using ssi::testing::ScratchFolder;
using ssi::testing::without_flag_note;
using ssi::testing::write_file;

const std::string prompts = " fichier de sortie murve\n nom generique des fichiers VELK\n";

RunOutcome run_ptmurve_here() { return ssi::testing::run_with_answers(run_ptmurve); }

// Each case folder holds answers.txt, the hand-over file, the solver's result
// files and, under expected/, every file the run must write.
TEST(PtmurveCases, OutputsMatchTheExpectedFiles) {
  const char *cases[] = {"seismic_time", "two_frequency_loads", "soil_source_forces",
                         "inclined_nine_files"};
  for (const char *name : cases) {
    SCOPED_TRACE(name);
    const fs::path source = fs::path(PTMURVE_CASES_DIR) / name;
    ScratchFolder folder(name);
    std::set<std::string> inputs;
    for (const auto &entry : fs::directory_iterator(source)) {
      if (entry.is_regular_file()) {
        fs::copy_file(entry.path(), folder.path() / entry.path().filename());
        inputs.insert(entry.path().filename().string());
      }
    }
    const RunOutcome outcome = run_ptmurve_here();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, prompts);
    EXPECT_EQ(without_flag_note(outcome.err), "");
    std::set<std::string> expected_files = inputs;
    for (const auto &entry : fs::directory_iterator(source / "expected")) {
      const std::string file = entry.path().filename().string();
      expected_files.insert(file);
      EXPECT_EQ(file_text(file), file_text(entry.path())) << file;
    }
    EXPECT_EQ(files_in(folder.path()), expected_files);
  }
}

// A hand-over file: the name, the header records, then per load its counts
// (structure, soil, fluid, kind), FREQ or TEMP, the axis length and the
// direction lines.
struct LoadText {
  std::string counts;
  std::string axis;
  std::vector<std::string> directions;
};

std::string handover(const std::string &name, const std::string &sizes, int load_count,
                     const std::string &flags, const std::vector<LoadText> &loads) {
  std::string text = name + std::string(70 - std::min<std::size_t>(name.size(), 70), ' ') + "\n";
  text += sizes + "\n";
  text += std::string(4 - std::to_string(load_count).size(), ' ') + " " +
          std::to_string(load_count) + "\n";
  text += flags + "\n";
  for (const LoadText &load : loads) {
    text += load.counts + "\n" + load.axis + "\n";
    if (load.directions.empty()) {
      text += "\n";
    }
    for (const std::string &direction : load.directions) {
      text += direction + "\n";
    }
  }
  return text;
}

const std::string along_z = "   0.000000E+00   0.000000E+00   0.100000E+01";

struct RefusalCase {
  const char *what;
  std::string answers;
  std::string handover_text;
  int status;
  std::string out;
};

// Runs that end before any output file is written: the set of files in the
// folder is left as it was (a missing hand-over file is not created either).
TEST(PtmurveRuns, StopsWriteNoFile) {
  const std::string one_seismic_load_flags = " F F T";
  const std::string name_refused = prompts + "  erreur sur le nom generique\n";
  const RefusalCase cases[] = {
      {"load count 0", "OUT\nDEMO\n",
       handover("DEMO", "    1    1    0    0    1", 0, " F F T", {}), 0, prompts},
      {"answer with text after the name", "OUT\nDEMO x\n",
       handover("DEMO", "    1    1    0    0    1", 0, " F F T", {}), 0, prompts},
      {"25-character name", "OUT\nABCDEFGHIJKLMNOPQRSTUVWXY\n",
       handover("ABCDEFGHIJKLMNOPQRSTUVWXY", "    1    1    0    0    1", 0, " F F T", {}), 0,
       prompts},
      {"longer answer", "OUT\nDEMO2\n",
       handover("DEMO", "    1    1    0    0    1", 0, " F F T", {}), 1, name_refused},
      {"shorter answer", "OUT\nDEM\n",
       handover("DEMO", "    1    1    0    0    1", 0, " F F T", {}), 1, name_refused},
      {"mtench, frequency load", "OUT\nDEMO\n",
       handover("DEMO", "    1 2000    0    0    1", 1, one_seismic_load_flags,
                {{"    0    1    0    0", "FREQ\n 1000", {along_z}}}),
       1, prompts + "  taille memoire insuffisante mtench\n"},
      {"mtench, time load", "OUT\nDEMO\n",
       handover("DEMO", "    1 2000    0    0    1", 1, one_seismic_load_flags,
                {{"    0    1    0    0", "TEMP\n 2000", {along_z}}}),
       1, prompts + "  taille memoire insuffisante mtench\n"},
      {"response tables beyond capacity", "OUT\nDEMO\n",
       handover("DEMO", "    1 1999  700    0    1", 1, one_seismic_load_flags,
                {{"    0    1    0    0", "FREQ\n 1000", {along_z}}}),
       1, prompts + "  taille memoire insuffisante pour les tableaux de reponse\n"},
      {"axis beyond capacity", "OUT\nDEMO\n",
       handover("DEMO", "    0    1    0    0    1", 1, one_seismic_load_flags,
                {{"    0    1    0    0", "TEMP\n 5002", {along_z}}}),
       1, prompts + "  axe des frequences ou des temps trop long (5001 valeurs au plus)\n"},
      {"force table beyond capacity", "OUT\nDEMO\n",
       handover("DEMO", "    0    1    0 1000 5000", 1, " T T F",
                {{"    1    0    0   -1", "FREQ\n    2", {}}}),
       1, prompts + "  taille memoire insuffisante pour le tableau des efforts\n"},
      {"more than 20 soil points", "OUT\nDEMO\n",
       handover("DEMO", "    0    1    0    0    1", 1, one_seismic_load_flags,
                {{"    0   21    0    0", "FREQ\n    2", {along_z}}}),
       1, prompts + "  trop de points de sol pour un chargement (20 au plus)\n"},
      {"section number above 99", "OUT\nDEMO\n",
       handover("DEMO", "    0    1    0    0    1", 1, one_seismic_load_flags,
                {{"   90    1   10    0", "FREQ\n    2", {along_z}}}),
       1, prompts + "  numero de section superieur a 99\n"},
      {"zero direction", "OUT\nDEMO\n",
       handover("DEMO", "    0    1    0    0    1", 1, one_seismic_load_flags,
                {{"    0    1    0    0",
                  "FREQ\n    2",
                  {"   0.000000E+00   0.000000E+00   0.000000E+00"}}}),
       1, prompts + "  direction de longueur nulle pour un point de sol\n"},
      {"output base name of 78 characters", std::string(78, 'O') + "\nDEMO\n",
       handover("DEMO", "    0    1    0    0    1", 1, one_seismic_load_flags,
                {{"    0    1    0    0", "FREQ\n    2", {along_z}}}),
       1, prompts + "  nom de sortie murve trop long (77 caracteres au plus)\n"},
  };
  for (const RefusalCase &c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder("refusal");
    write_file("answers.txt", c.answers);
    // The hand-over file is named after the answer, whatever name it records.
    const std::string answer = c.answers.substr(c.answers.find('\n') + 1);
    const std::string generic = answer.substr(0, answer.find_first_of(" \n"));
    write_file(generic + ".hovr", c.handover_text);
    const std::set<std::string> before = files_in(folder.path());
    const RunOutcome outcome = run_ptmurve_here();
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(without_flag_note(outcome.err), "");
    EXPECT_EQ(files_in(folder.path()), before);
  }
}

// Five-digit counts beside another field read back as written.
TEST(PtmurveRuns, FiveDigitFieldsReadByColumns) {
  ScratchFolder folder("five_digits");
  write_file("answers.txt", "OUT\nDEMO\n");
  write_file("DEMO.hovr", handover("DEMO", "    0    110000    0    1", 1, " F F T",
                                   {{"    0    1    0    0", "FREQ\n    1", {along_z}}}));
  // NV = 1 and NP = 10000: the response table needs 30001 rows; nothing
  // stands in the way but the result files, which are missing.
  const RunOutcome outcome = run_ptmurve_here();
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("DEMO.01.mvfd.d"), std::string::npos) << outcome.err;
}

// A missing hand-over or result file ends the run with the diagnostic; the
// missing file is not created, and nothing of the load is written.
TEST(PtmurveRuns, MissingFilesEndWithTheDiagnostic) {
  {
    ScratchFolder folder("missing_handover");
    write_file("answers.txt", "OUT\nDEMO\n");
    const RunOutcome outcome = run_ptmurve_here();
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("DEMO.hovr"), std::string::npos) << outcome.err;
    EXPECT_EQ(files_in(folder.path()), std::set<std::string>{"answers.txt"});
  }
  {
    ScratchFolder folder("missing_results");
    write_file("answers.txt", "OUT\nDEMO\n");
    write_file("DEMO.hovr", handover("DEMO", "    0    1    0    0    1", 1, " F F T",
                                     {{"    0    1    0    0", "FREQ\n    1", {along_z}}}));
    const RunOutcome outcome = run_ptmurve_here();
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("DEMO.01.mvfd.d"), std::string::npos) << outcome.err;
    EXPECT_EQ(files_in(folder.path()), (std::set<std::string>{"answers.txt", "DEMO.hovr"}));
  }
}

} // namespace
} // namespace ssi::postproc
