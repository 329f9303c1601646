// Whole ptmurve runs: answers on standard input, a hand-over file and solver
// result files in the working folder, outputs compared byte for byte. The
// refusals are in refusals_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "postproc_support.h"
#include "ptmurve_run.h"

namespace ssi::postproc {
namespace {

namespace fs = std::filesystem;
using ssi::testing::file_text;
using ssi::testing::files_in;
using ssi::testing::prompts;
using ssi::testing::RunOutcome;
using ssi::testing::ScratchFolder;
using ssi::testing::without_flag_note;
using ssi::testing::write_file;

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

} // namespace
} // namespace ssi::postproc
