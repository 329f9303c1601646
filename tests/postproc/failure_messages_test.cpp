// The refusals of ptmurve that the other whole runs (ptmurve_test,
// fuzz_findings_test) do not show: each message on standard output, exit
// status 1, nothing on standard error, and no file of the refused load.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "postproc_support.h"
#include "ptmurve_run.h"

namespace ssi::postproc {
namespace {

using ssi::testing::file_text;
using ssi::testing::files_in;
using ssi::testing::RunOutcome;
using ssi::testing::ScratchFolder;
using ssi::testing::without_flag_note;
using ssi::testing::write_file;

const std::string prompts = " fichier de sortie murve\n nom generique des fichiers VELK\n";

std::string name_record(const std::string &name) {
  return name + std::string(70 - name.size(), ' ') + "\n";
}

// One hundred loads without sections: the first 99 each write an empty
// response file, the hundredth has no two-digit number for its name.
TEST(PtmurveFailureMessages, AHundredthLoadIsRefusedBeforeItsFiles) {
  ScratchFolder folder("hundredth_load");
  write_file("answers.txt", "OUT\nG\n");
  std::string text = name_record("G") + "    1    1    0    0    1\n  100\n F F T\n";
  for (int load = 1; load <= 100; ++load) {
    text += "    0    0    0    0\nFREQ\n    1\n\n";
  }
  write_file("G.hovr", text);
  const RunOutcome outcome = ssi::testing::run_with_answers(run_ptmurve);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, prompts + "  numero de chargement superieur a 99\n");
  EXPECT_EQ(without_flag_note(outcome.err), "");
  EXPECT_TRUE(files_in(folder.path()).contains("OUT.99.h"));
  EXPECT_EQ(files_in(folder.path()).size(), 2u + 99u);
  EXPECT_EQ(file_text("OUT.99.h").back(), '\n');
}

TEST(PtmurveFailureMessages, AForceAxisBeyondItsCapacityIsRefusedBeforeAnyFile) {
  ScratchFolder folder("force_axis");
  write_file("answers.txt", "OUT\nG\n");
  write_file("G.hovr", name_record("G") + "    0    1    0    1 5002\n    1\n T T F\n"
                                          "    1    0    0   -1\nFREQ\n    2\n\n");
  const RunOutcome outcome = ssi::testing::run_with_answers(run_ptmurve);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out,
            prompts + "  axe des frequences des efforts trop long (5001 valeurs au plus)\n");
  EXPECT_EQ(without_flag_note(outcome.err), "");
  EXPECT_EQ(files_in(folder.path()), (std::set<std::string>{"answers.txt", "G.hovr"}));
}

} // namespace
} // namespace ssi::postproc
